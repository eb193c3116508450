#pragma once

#include <memory>
#include <string>

#include "code_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace parkour_server {

/// The codes in one SQLite file: write-ahead log, full sync (a committed mark survives a power
/// cut), a draw through a partial index of the codes not handed out, so that its cost stays the
/// same however many went out. Several connections, in one process or several, may share the
/// file; writers take turns.
class SqliteCodeStore final : public CodeStore {
public:
    /// Opens (creating it and its schema when missing) `file`; null with `error` set on a fault.
    static std::unique_ptr<SqliteCodeStore> Open(const std::string& file, std::string& error);
    ~SqliteCodeStore() override;

    Draw DrawCode(std::int32_t type) override;
    bool Import(const CodeLists& codes, const CodeLists& used, bool onlyIfEmpty, bool& imported, ImportCount& count,
                std::string& error) override;
    bool IsEmpty(bool& empty, std::string& error) override;
    bool Left(std::map<std::int32_t, std::int64_t>& left, std::string& error) override;
    bool Ping(std::string& error) override;

private:
    explicit SqliteCodeStore(sqlite3* db) : db_(db) {}
    bool Prepare(std::string& error);
    bool Exec(const char* sql, std::string& error);
    std::string Error() const;

    sqlite3* db_;
    sqlite3_stmt* firstUnused_ = nullptr;
    sqlite3_stmt* markUsed_ = nullptr;
    sqlite3_stmt* typeKnown_ = nullptr;
};

}  // namespace parkour_server
