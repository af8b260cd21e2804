// The SQL Server driver on a link that drops: a scripted server on the loopback
// logs the session in as SQL Server, answers every request with success and
// closes the connection on the statement that names `dropped_here`.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/host.h"
#include "tests/support/fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16le(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The smallest server the driver logs in to: pre-login without encryption,
// a login acknowledged as Microsoft SQL Server over TDS 7.4, then DONE for
// every request until the one that names the drop.
class ScriptedServer {
 public:
  ScriptedServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      ADD_FAILURE() << "no listener";
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  int port() const { return port_; }
  // The SQL batches received, as text.
  std::vector<std::string> batches() {
    std::lock_guard<std::mutex> g(m_);
    return batches_;
  }

 private:
  // One message (its packets joined): type and payload; false when the client went away.
  static bool receive(int fd, std::uint8_t& type, Bytes& payload) {
    payload.clear();
    for (;;) {
      std::uint8_t h[8];
      if (!read_all(fd, h, 8)) return false;
      type = h[0];
      const std::size_t len = (static_cast<std::size_t>(h[2]) << 8) | h[3];
      if (len < 8) return false;
      const std::size_t at = payload.size();
      payload.resize(at + len - 8);
      if (!read_all(fd, payload.data() + at, len - 8)) return false;
      if (h[1] & 0x01) return true;  // end of message
    }
  }
  static bool read_all(int fd, std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t r = read(fd, p, n);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  static void reply(int fd, const Bytes& payload) {
    Bytes packet = {0x04, 0x01, 0, 0, 0, 51, 1, 0};
    packet.insert(packet.end(), payload.begin(), payload.end());
    packet[2] = static_cast<std::uint8_t>(packet.size() >> 8);
    packet[3] = static_cast<std::uint8_t>(packet.size() & 0xff);
    (void)!write(fd, packet.data(), packet.size());
  }
  static Bytes done(std::uint64_t rows) {
    Bytes b = {0xFD};
    put16le(b, rows ? 0x10 : 0);  // DONE_COUNT when a count is given
    put16le(b, 0);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(rows >> (8 * i)));
    return b;
  }
  static Bytes prelogin_reply() {
    // VERSION, ENCRYPTION (not supported), INSTOPT, THREADID (empty), MARS off.
    const std::uint8_t data_at = 5 * 5 + 1;
    Bytes b = {0x00, 0, data_at, 0, 6,  0x01, 0, static_cast<std::uint8_t>(data_at + 6), 0, 1,
               0x02, 0, static_cast<std::uint8_t>(data_at + 7), 0, 1,
               0x03, 0, static_cast<std::uint8_t>(data_at + 8), 0, 0,
               0x04, 0, static_cast<std::uint8_t>(data_at + 8), 0, 1, 0xFF};
    for (std::uint8_t v : {16, 0, 0x0F, 0xA0, 0, 0}) b.push_back(v);
    for (std::uint8_t v : {2, 0, 0}) b.push_back(v);
    return b;
  }
  static Bytes login_reply() {
    const std::string name = "Microsoft SQL Server";
    Bytes ack = {1, 0x74, 0x00, 0x00, 0x04, static_cast<std::uint8_t>(name.size())};
    for (char c : name) put16le(ack, static_cast<unsigned char>(c));
    for (std::uint8_t v : {16, 0, 0x0F, 0xA0}) ack.push_back(v);
    Bytes b = {0xAD};
    put16le(b, static_cast<unsigned>(ack.size()));
    b.insert(b.end(), ack.begin(), ack.end());
    const Bytes d = done(51);  // the session's number
    b.insert(b.end(), d.begin(), d.end());
    return b;
  }
  // The text of an SQL batch: UTF-16 after the headers (ASCII here).
  static std::string batch_text(const Bytes& p) {
    std::size_t at = 0;
    if (p.size() >= 4) at = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::size_t>(p[3]) << 24);
    std::string s;
    for (std::size_t i = at; i + 1 < p.size(); i += 2) s += static_cast<char>(p[i]);
    return s;
  }

  void serve() {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    std::uint8_t type = 0;
    Bytes payload;
    while (receive(fd, type, payload)) {
      if (type == 0x12) {
        reply(fd, prelogin_reply());
      } else if (type == 0x10) {
        reply(fd, login_reply());
      } else {
        const std::string text = type == 0x01 ? batch_text(payload) : "";
        {
          std::lock_guard<std::mutex> g(m_);
          if (type == 0x01) batches_.push_back(text);
        }
        if (text.find("dropped_here") != std::string::npos) break;  // the link drops
        reply(fd, done(0));
      }
    }
    close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::vector<std::string> batches_;
};

// Connected as the program connects, the session is set up through the SQL
// Server driver; when the link drops, the statement fails with the driver's
// number and message, so does the COMMIT after it, and letting go does not wait.
TEST(DroppedServer, TheStatementAndTheCommitAfterItFailWithTheDriversMessage) {
  fx::odbc_ini_dir();  // registers the SQL Server driver
  ScriptedServer server;
  fx::TempDir dir;
  dir.write("tolvin.ini", "[database]\nDBMS=ODBC\nDriver=FreeTDS\nServer=127.0.0.1\nPort=" +
                              std::to_string(server.port()) + "\nDatabase=store\nUID=clerk\nLoginTimeout=5\n");
  rt::RecordingUi ui;
  rt::Host host(ui, rt::Profile(dir.path()));
  rt::Transaction t;
  ASSERT_EQ(rt::f_openconndb(host, t, "tolvin.ini", "database", ""), 0) << t.SQLErrText;
  EXPECT_TRUE(t.dialect().is_transact_sql());
  EXPECT_EQ(server.batches(), rt::Dialect::transact_sql().session_setup());

  t.execute_immediate("INSERT INTO dropped_here VALUES (1)");
  EXPECT_EQ(t.SQLCode, -1);
  EXPECT_GT(t.SQLDBCode, 0);
  EXPECT_EQ(t.SQLErrText.rfind("[FreeTDS]", 0), 0u) << t.SQLErrText;
  t.commit();
  EXPECT_EQ(t.SQLCode, -1);
  EXPECT_EQ(t.SQLErrText.rfind("[FreeTDS]", 0), 0u) << t.SQLErrText;
  const auto start = std::chrono::steady_clock::now();
  t.disconnect();
  EXPECT_FALSE(t.connected());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
