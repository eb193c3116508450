#pragma once

#include <memory>
#include <string>

#include "code_store.h"

struct pg_conn;

namespace parkour_server {

/// The codes in a PostgreSQL database, the same schema as the SQLite file. A draw takes the first
/// unused code of its type with FOR UPDATE SKIP LOCKED in one statement, so that any number of
/// connections, from any number of servers, draw at once and never take the same code. The
/// password comes from PGPASSWORD or ~/.pgpass (libpq reads both), never from the URL.
class PostgresCodeStore final : public CodeStore {
public:
    /// Connects to `url` (postgresql://[USER@]HOST[:PORT]/NAME) and creates the schema when it is
    /// missing; null with `error` set on a fault, or when the URL holds a password.
    static std::unique_ptr<PostgresCodeStore> Open(const std::string& url, std::string& error);
    ~PostgresCodeStore() override;

    Draw DrawCode(std::int32_t type) override;
    bool Import(const CodeLists& codes, const CodeLists& used, bool onlyIfEmpty, bool& imported, ImportCount& count,
                std::string& error) override;
    bool IsEmpty(bool& empty, std::string& error) override;
    bool Left(std::map<std::int32_t, std::int64_t>& left, std::string& error) override;
    bool Ping(std::string& error) override;

    /// Whether `url` names a password (in its user part or as a parameter).
    static bool HoldsPassword(const std::string& url);

private:
    explicit PostgresCodeStore(pg_conn* connection) : connection_(connection) {}
    /// Connected, with the statements prepared; a lost connection is made again.
    bool Ready(std::string& error);
    bool Prepare(std::string& error);
    bool Exec(const char* sql, std::string& error);
    std::string Error() const;

    pg_conn* connection_;
    bool prepared_ = false;
};

}  // namespace parkour_server
