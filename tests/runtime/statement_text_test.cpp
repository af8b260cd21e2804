/*
 * Checks rt::holds_one_statement. A semicolon starts a second statement only outside quotes,
 * bracketed names and comments, and trailing semicolons, blanks and comments alone add no
 * statement.
 */
#include "runtime/statement_text.h"

#include <gtest/gtest.h>

namespace {

TEST(StatementText, ASecondStatementIsSeenOutsideQuotesNamesAndComments) {
  struct Case {
    const char* sql;
    bool one;
  };
  // A doubled '' or ]] stays inside its literal or name. An unclosed quote or comment swallows the
  // rest of the text, so nothing after it counts.
  const Case cases[] = {
      {"", true},
      {"SELECT 1", true},
      {"SELECT 1 ;  ; -- end\n /* c */", true},
      {"SELECT 1; SELECT 2", false},
      {"SELECT 1;SELECT 2", false},
      {"INSERT INTO t VALUES ('a;b')", true},
      {"INSERT INTO t VALUES ('it''s;'); DROP TABLE t", false},
      {"INSERT INTO t VALUES (\"x;\" + \"\")", true},
      {"SELECT [a;b] FROM t", true},
      {"SELECT [a]]b;] FROM t; DELETE FROM t", false},
      {"SELECT 1 -- ; DELETE FROM t\n", true},
      {"SELECT 1 /* ; DELETE */ FROM t", true},
      {"SELECT 1; /* open comment", true},
      {"SELECT 'open; DELETE FROM t", true},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::holds_one_statement(c.sql), c.one) << c.sql;
}

}  // namespace
