#pragma once
// Lexical checks of statement texts shared by the backends.
#include <string_view>

namespace rt {

// Whether `rest` holds only blanks, semicolons and comments: what may follow
// the one statement of a text.
bool only_blanks_and_comments(std::string_view rest);

// Whether `sql` holds at most one statement: nothing but blanks, semicolons
// and comments after the first semicolon that lies outside quotes, bracketed
// names and comments. Statements that follow one another without a semicolon
// are not seen here.
bool holds_one_statement(std::string_view sql);

}  // namespace rt
