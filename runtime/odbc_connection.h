#pragma once
// The ODBC backend of a transaction (unixODBC): Microsoft SQL Server through
// its driver, or an SQLite database through SQLite's ODBC driver.
#include <memory>
#include <string>
#include <string_view>

#include "runtime/transaction.h"

namespace rt {

// Connects with the ODBC connection string `connection` (a login timeout of
// `login_timeout_s` seconds), prepares the session and sets the outcome on `t`;
// nullptr when it does not connect or the driver's DBMS is not one we speak.
std::unique_ptr<Connection> connect_odbc(Transaction& t, const std::string& connection, int login_timeout_s);

// `value` as an ODBC connection string attribute value: in braces when it
// holds a character the string gives a meaning to.
std::string odbc_attribute_value(std::string_view value);

}  // namespace rt
