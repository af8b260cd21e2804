/*
 * Generates a fixed week of register journal lines for two registers of `store` and one of
 * `other_store`, plus their master rows and time-band setup, all as SQL text. Each Till keeps its
 * receipt and line counters and the settlement stamp of the current day, and appends to one shared
 * vector. journal() calls day() for every day of kWeek on each till in turn, and day() decides by
 * arithmetic on day, slot and register whether a slot is skipped, becomes a return, or becomes a
 * sale, sometimes followed by its correction. build() runs statements() on one transaction and
 * commits once at the end.
 */
#include "tests/support/sample_store.h"

#include <array>

namespace fx::sample {

namespace {

// The week and the morning after it.
constexpr std::array<const char*, 8> kDays = {"240226", "240227", "240228", "240229",
                                              "240301", "240302", "240303", "240304"};
// kDays holds one day more than kWeek, so kDays[d + 1] stays in range for after-midnight slots on
// the last day (d = 6 gives "240304").
constexpr std::size_t kWeek = 7;

struct Product {
  const char* code;
  std::int64_t bumon;
  std::int64_t price;
  std::int64_t datakbn;  // 2: priced per item; 1: priced at the department
};
// The fourth product is the only one with datakbn 1.
constexpr std::array<Product, 5> kProducts = {{
    {"4901000000011", 1, 150, 2},
    {"4901000000028", 1, 298, 2},
    {"4901000000035", 2, 480, 2},
    {"4901000000042", 3, 120, 1},
    {"4901000000059", 2, 980, 2},
}};

// Register 1 stays open past midnight; register 2 closes at 22:00.
struct Slot {
  const char* time;
  bool next_day;  // sold after midnight: the sales date is the next day
};
// The last two slots fall after midnight and are dated the next day.
const std::vector<Slot> kSlots1 = {{"0715", false}, {"0930", false}, {"1120", false}, {"1245", false},
                                   {"1410", false}, {"1530", false}, {"1650", false}, {"1820", false},
                                   {"1940", false}, {"2105", false}, {"2250", false}, {"2335", false},
                                   {"0040", true},  {"0125", true}};
const std::vector<Slot> kSlots2 = {{"0805", false}, {"1015", false}, {"1130", false}, {"1300", false},
                                   {"1445", false}, {"1600", false}, {"1730", false}, {"1905", false},
                                   {"2040", false}, {"2150", false}};
const std::vector<Slot> kSlotsOther = {{"1200", false}, {"1800", false}};

constexpr const char* kSubtotalDiscountCode = "9000001";

// Rings up the receipts of one register, line by line.
class Till {
 public:
  // out_ is a reference to the caller's vector, which must outlive the Till; all tills of
  // journal() append to the same one.
  Till(std::int64_t store, std::int64_t reg, std::vector<JournalLine>& out) : store_(store), reg_(reg), out_(out) {}

  void day(std::size_t d, const std::vector<Slot>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // For example d = 0, i = 7, reg = 1 gives 0 + 21 + 1 = 22, a multiple of 11, so that slot
      // has no receipt.
      if ((d * 7 + i * 3 + static_cast<std::size_t>(reg_)) % 11 == 0) continue;  // a quiet moment
      // h runs from 0 to 12; 0 makes a return and every other value a sale shaped by h, e.g. d =
      // 0, i = 0, reg = 1 gives 7.
      const int h = static_cast<int>((d * 31 + i * 17 + static_cast<std::size_t>(reg_) * 7) % 13);
      const char* date = kDays[slots[i].next_day ? d + 1 : d];
      settlement(d);
      // Marks where this receipt's lines start, so correction() copies exactly them.
      const std::size_t first = out_.size();
      if (h == 0) {
        return_receipt(date, slots[i].time, (d + i) % kProducts.size());
      } else {
        sale_receipt(date, slots[i].time, d, i, h);
        // For example d = 1, i = 1, reg = 1 gives 3, and d = 1, i = 2 gives 4, so that second sale
        // is followed by its correction.
        if ((d + i + static_cast<std::size_t>(reg_)) % 9 == 4) correction(first);
      }
    }
  }

 private:
  // Register 1 settles at 01:50 the next morning and has not settled the last
  // day yet; register 2 settles at 22:30; the other store at 21:00.
  void settlement(std::size_t d) {
    if (store_ != store) {
      seisan_date_ = kDays[d];
      seisan_time_ = "2100";
    } else if (reg_ == 2) {
      seisan_date_ = kDays[d];
      seisan_time_ = "2230";
    } else if (d + 1 < kWeek) {
      seisan_date_ = kDays[d + 1];
      seisan_time_ = "0150";
    } else {
      // Empty strings, not nullopt, so these lines are inserted with '' as the settlement date and
      // time rather than NULL.
      seisan_date_ = "";
      seisan_time_ = "";
    }
    // iToshiNo is the day index plus one, 1 to 7.
    toshi_ = static_cast<std::int64_t>(d) + 1;
  }

  JournalLine line(const char* date, const char* time, std::int64_t kind, std::int64_t datakbn) {
    JournalLine l;
    l.sUriageDate = date;
    l.sUriageTime = time;
    l.iTenpoCd = store_;
    l.iRegNo = reg_;
    l.ireceiptNo = receipt_;
    // Line numbers restart at 1 with each start_receipt and count up with every line of the
    // receipt.
    l.iMeisaiNo = ++meisai_;
    l.iToriKbn = kind;
    l.iDataKbn = datakbn;
    l.iDataKbn2 = 0;
    l.iTeiseiKbn = 1;
    l.iBumonCd = 0;
    l.sCode = std::nullopt;
    l.iTanka = 0;
    l.iKingaku = 0;
    l.iSuryo = 0;
    l.sSystemCd = "01";
    l.iSeisansyaCd = 100 + reg_;
    l.sSyouhinCd = std::nullopt;
    l.sSeisanDate = seisan_date_;
    l.sSeisanTime = seisan_time_;
    // "240301" gives "20240301".
    l.sSysDate = std::string("20") + date;
    l.iToshiNo = toshi_;
    return l;
  }
  void start_receipt() {
    // Receipt numbers are never reset, so each till numbers its receipts 1, 2, ... across the
    // whole week.
    ++receipt_;
    meisai_ = 0;
  }
  void customers(const char* date, const char* time, std::int64_t n) {
    JournalLine l = line(date, time, 12, 0);
    l.iSuryo = n;
    out_.push_back(l);
  }
  JournalLine item(const char* date, const char* time, std::int64_t kind, const Product& p, std::int64_t qty) {
    JournalLine l = line(date, time, kind, p.datakbn);
    l.iBumonCd = p.bumon;
    l.sCode = p.code;
    l.sSyouhinCd = p.code;
    l.iTanka = p.price;
    l.iSuryo = qty;
    // Negative for returns, where qty is -1.
    l.iKingaku = p.price * qty;
    return l;
  }
  // Subtotal, tax and payment of a receipt whose items come to `total`.
  void close(const char* date, const char* time, std::int64_t total, int h) {
    std::int64_t pay = total;
    // h of 3 or 10 closes with a kind 5, datakbn 3 line and no tax line, so the payment equals the
    // total.
    if (h % 7 == 3) {
      JournalLine free = line(date, time, 5, 3);
      free.iKingaku = total;
      out_.push_back(free);
    } else if (h % 6 == 5) {
      JournalLine sub = line(date, time, 5, 1);
      sub.iKingaku = total;
      out_.push_back(sub);
      JournalLine tax = line(date, time, 4, 1);
      // h of 5 or 11 adds the tax on top: a total of 300 gives 24, and the payment becomes 324.
      tax.iKingaku = total * 8 / 100;
      out_.push_back(tax);
      pay += tax.iKingaku.value_or(0);
    } else {
      JournalLine sub = line(date, time, 5, 2);
      sub.iKingaku = total;
      out_.push_back(sub);
      JournalLine tax = line(date, time, 4, 2);
      // Tax included in the price, truncated: a total of 300 gives 2400 / 108 = 22, and the
      // payment stays 300.
      tax.iKingaku = total * 8 / 108;
      out_.push_back(tax);
    }
    // h divisible by 3 pays with datakbn 2 and code "3", every other h with datakbn 1 and code
    // "1".
    const bool credit = h % 3 == 0;
    JournalLine payment = line(date, time, 7, credit ? 2 : 1);
    payment.sCode = std::string(credit ? "3" : "1");
    payment.iKingaku = pay;
    out_.push_back(payment);
  }

  void sale_receipt(const char* date, const char* time, std::size_t d, std::size_t i, int h) {
    start_receipt();
    customers(date, time, 1 + h % 3);
    std::int64_t total = 0;
    // h also gives the customer count: h = 7 gives 2 customers and 2 items.
    const int items = 1 + h % 3;
    for (int j = 0; j < items; ++j) {
      const Product& p = kProducts[(d + i + static_cast<std::size_t>(j) * 2 + static_cast<std::size_t>(reg_)) %
                                   kProducts.size()];
      // Quantities alternate between 1 and 2 along the items of a receipt.
      const std::int64_t qty = 1 + (h + j) % 2;
      out_.push_back(item(date, time, 1, p, qty));
      total += p.price * qty;
      if ((h + j) % 4 == 0) {  // an item discount, priced from the item line
        JournalLine disc = line(date, time, 3, 1);
        disc.iBumonCd = p.bumon;
        disc.sCode = p.code;
        disc.sSyouhinCd = p.code;
        disc.iSuryo = 1;
        // Ten percent truncated: 298 × 2 = 596 gives -59.
        disc.iKingaku = -(p.price * qty / 10);
        out_.push_back(disc);
        total += disc.iKingaku.value_or(0);
      }
    }
    if (h % 5 == 1) {  // a subtotal discount, which carries no product
      JournalLine disc = line(date, time, 3, 2);
      disc.sCode = kSubtotalDiscountCode;
      // The subtotal discount has no system or producer code, so these are inserted as NULL.
      disc.sSystemCd = std::nullopt;
      disc.iSeisansyaCd = std::nullopt;
      disc.iSuryo = 1;
      disc.iKingaku = -50;
      out_.push_back(disc);
      total -= 50;
    }
    close(date, time, total, h);
  }

  void return_receipt(const char* date, const char* time, std::size_t p) {
    start_receipt();
    customers(date, time, 1);
    out_.push_back(item(date, time, 2, kProducts[p], -1));
    // Closed with h = 1, so the tax is included and the payment is cash: a 480 return gives a tax
    // line of -3840 / 108 = -35 and a payment of -480.
    close(date, time, -kProducts[p].price, 1);
  }

  // Cancels the receipt whose lines begin at `first` with a correction receipt.
  void correction(std::size_t first) {
    start_receipt();
    // end is taken before copying so the copies appended below are not copied again.
    const std::size_t end = out_.size();
    for (std::size_t k = first; k < end; ++k) {
      JournalLine l = out_[k];
      l.ireceiptNo = receipt_;
      l.iMeisaiNo = ++meisai_;
      l.iTeiseiKbn = 2;
      l.iKingaku = -l.iKingaku.value_or(0);
      // Quantities flip only on item and return lines (kinds 1 and 2); the customer line keeps its
      // positive count.
      if (l.iToriKbn == 1 || l.iToriKbn == 2) l.iSuryo = -l.iSuryo.value_or(0);
      out_.push_back(l);
    }
  }

  std::int64_t store_;
  std::int64_t reg_;
  std::vector<JournalLine>& out_;
  std::int64_t receipt_ = 0;
  std::int64_t meisai_ = 0;
  std::string seisan_date_;
  std::string seisan_time_;
  std::int64_t toshi_ = 0;
};

}  // namespace

std::vector<JournalLine> journal() {
  std::vector<JournalLine> lines;
  Till r1(store, 1, lines);
  Till r2(store, 2, lines);
  Till other(other_store, 1, lines);
  // Lines are grouped by day, register 1, then register 2, then the other store, for each day.
  for (std::size_t d = 0; d < kWeek; ++d) {
    r1.day(d, kSlots1);
    r2.day(d, kSlots2);
    other.day(d, kSlotsOther);
  }
  return lines;
}

std::vector<std::string> statements() {
  // Masters come first, then the time bands, and the journal inserts last.
  std::vector<std::string> s = {
      insert_sql(Store{store, "駅前店", "", 0}),
      insert_sql(Store{other_store, "北口店", "", 0}),
      insert_sql(fx::Register{store, 1, 0}),
      insert_sql(fx::Register{store, 2, 0}),
      insert_sql(fx::Register{other_store, 1, 0}),
      // Four bands, the night one across midnight; register 2 closes at 22:00.
      "DELETE FROM mTime WHERE iTenpoCd = 12",
      "INSERT INTO mTime (iTenpoCd, iRegNo, iTimeNo, iSeqNo, sTitle, sStartTime, sEndTime) VALUES "
      "(12, 0, 1, 1, '朝', '0700', '1100'), (12, 0, 2, 1, '昼', '1100', '1500'), "
      "(12, 0, 3, 1, '夕', '1500', '1900'), (12, 0, 4, 1, '夜', '1900', '0200'), "
      "(12, 2, 4, 1, '夜', '1900', '2200')",
      // Settlements until 05:00 count for the day before.
      "DELETE FROM mTimeSeisan WHERE iTenpoCd = 12",
      "INSERT INTO mTimeSeisan (iTenpoCd, iRegNo, iTimeNo, sTitle, sStartTime, sEndTime, iDateKbn) VALUES "
      "(12, 0, 1, '当日', '0500', '2400', 0), (12, 0, 2, '翌日', '0000', '0500', -1)",
  };
  for (const JournalLine& l : journal()) s.push_back(insert_sql(l));
  return s;
}

bool build(rt::Transaction& t, std::string& error) {
  for (const std::string& sql : statements()) {
    t.execute_immediate(sql);
    if (t.SQLCode != 0) {
      // The failing statement's text is appended after the error, so a bad row can be found in the
      // message.
      error = t.SQLErrText + "\n" + sql;
      // One rollback undoes every statement run so far, since nothing is committed before the loop
      // ends.
      t.rollback();
      return false;
    }
  }
  t.commit();
  // A failed commit leaves only the error text in `error`, without a statement.
  if (t.SQLCode != 0) {
    error = t.SQLErrText;
    t.rollback();
    return false;
  }
  return true;
}

}  // namespace fx::sample
