// The reference for in-order keyword matches: SQLite's LIKE '%a%b%' over texts.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "mapwriter/poi_data.h"

// The indexes of the texts that hold the keyword's characters in order, by SQLite.
inline std::vector<size_t> SqliteInOrderRows(const std::vector<std::string>& names, const std::string& keyword) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE poi(name TEXT)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO poi VALUES(?)", -1, &insert, nullptr);
  for (const std::string& n : names) {
    sqlite3_bind_text(insert, 1, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  std::string pattern = "%";
  for (const std::string& c : mapwriter::Utf8Chars(keyword)) pattern += c + "%";
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM poi WHERE name LIKE ?", -1, &query, nullptr);
  sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<size_t> found;
  while (sqlite3_step(query) == SQLITE_ROW) found.push_back(static_cast<size_t>(sqlite3_column_int64(query, 0) - 1));
  sqlite3_finalize(query);
  sqlite3_close(db);
  return found;
}
