/*
 * Keeps codes in PostgreSQL through one libpq connection and hands each out by marking its row.
 * Open refuses a URL with a password, connects, makes the schema if needed and prepares the
 * statements. The later operations pass through Ready first, which reconnects and prepares again
 * after a loss. Draws are single statements, while Import runs as one transaction that is rolled
 * back on a fault. The connection and its prepared state are shared by the methods without a lock,
 * so one store must not be used by two threads at once.
 */
#include "postgres_code_store.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace parkour_server {

namespace {

// Serializes schema creation and first imports among servers starting at once.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7215380427)";

// code_types records a type apart from its codes, so a type whose codes are all gone is still
// known. UNIQUE (type, code) is what the import's ON CONFLICT relies on. The partial index holds
// only unused codes in id order, so a draw need not pass over those handed out.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS code_types (type integer PRIMARY KEY);
CREATE TABLE IF NOT EXISTS codes (
    id bigserial PRIMARY KEY,
    type integer NOT NULL,
    code text NOT NULL,
    handed_out boolean NOT NULL DEFAULT false,
    UNIQUE (type, code)
);
CREATE INDEX IF NOT EXISTS codes_unused ON codes (type, id) WHERE NOT handed_out;
)";

/// A result, cleared when the scope ends.
class Result {
public:
    // Takes ownership. A null result is fine: PQclear ignores it and PQresultStatus reports it as
    // a fatal error, so ok() is false.
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return result_; }
    ExecStatusType status() const { return PQresultStatus(result_); }
    bool ok() const { return status() == PGRES_COMMAND_OK || status() == PGRES_TUPLES_OK; }

private:
    PGresult* result_;
};

// libpq ends its messages with a newline, which would break up the texts they are joined into.
std::string TrimmedError(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Looks for a colon in the user part, then for "password" anywhere in the query. USER:WORD@HOST
// gives true; USER@HOST:5432 gives false, because that colon comes after the '@'.
bool PostgresCodeStore::HoldsPassword(const std::string& url) {
    const auto scheme = url.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    // Ends the authority at the path or query, so that an '@' or ':' further on is not taken for
    // part of the user.
    const auto end = url.find_first_of("/?", start);
    const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto at = authority.rfind('@');
    if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) return true;
    const auto query = url.find('?');
    return query != std::string::npos && url.find("password", query) != std::string::npos;
}

std::unique_ptr<PostgresCodeStore> PostgresCodeStore::Open(const std::string& url, std::string& error) {
    if (HoldsPassword(url)) {
        error = "the database URL must not hold a password: give it in PGPASSWORD or ~/.pgpass";
        return nullptr;
    }
    // PQconnectdb returns an object for a failed attempt too. It holds the error text and must be
    // freed, so the store owns it before the status is checked.
    std::unique_ptr<PostgresCodeStore> store(new PostgresCodeStore(PQconnectdb(url.c_str())));
    if (PQstatus(store->connection_) != CONNECTION_OK) {
        error = "cannot connect to " + url + ": " + store->Error();
        return nullptr;
    }
    // The schema is made once; a database that is read only, or a role without the right to
    // create, still serves one made before.
    {
        // to_regclass gives NULL for a missing name instead of an error, so this check needs no
        // right to create anything.
        Result exists(PQexec(store->connection_,
                             "SELECT to_regclass('codes') IS NOT NULL AND to_regclass('code_types') IS NOT NULL AND "
                             "to_regclass('codes_unused') IS NOT NULL"));
        if (!exists.ok()) {
            error = url + ": " + store->Error();
            return nullptr;
        }
        if (std::string(PQgetvalue(exists.get(), 0, 0)) != "t") {
            std::string ignored;
            // The lock lasts until the transaction ends. A second server that also found no schema
            // waits here, and then its IF NOT EXISTS statements do nothing.
            if (!store->Exec("BEGIN", error) || !store->Exec(kSchemaLock, error) || !store->Exec(kSchema, error) ||
                !store->Exec("COMMIT", error)) {
                // The rollback writes to `ignored` so that the first fault stays in `error`.
                store->Exec("ROLLBACK", ignored);
                error = url + ": " + error;
                return nullptr;
            }
        }
    }
    if (!store->Prepare(error)) {
        error = url + ": " + error;
        return nullptr;
    }
    return store;
}

PostgresCodeStore::~PostgresCodeStore() { PQfinish(connection_); }

std::string PostgresCodeStore::Error() const { return TrimmedError(PQerrorMessage(connection_)); }

// Sends the text as a simple query, which may hold several statements, as kSchema does; prepared
// or parameterized calls take only one.
bool PostgresCodeStore::Exec(const char* sql, std::string& error) {
    Result result(PQexec(connection_, sql));
    if (result.ok()) return true;
    error = Error();
    return false;
}

// Prepared statements belong to the server session, so a new connection has none of them and this
// must run again.
bool PostgresCodeStore::Prepare(std::string& error) {
    const auto prepare = [&](const char* name, const char* sql, int parameters) {
        Result result(PQprepare(connection_, name, sql, parameters, nullptr));
        if (result.ok()) return true;
        error = Error();
        return false;
    };
    // SKIP LOCKED passes over a row another draw is holding: with ids 1 and 2 unused, two draws at
    // once take 1 and 2 instead of one waiting for the other.
    prepared_ = prepare("draw",
                        "UPDATE codes SET handed_out = true WHERE id = (SELECT id FROM codes WHERE type = $1::integer "
                        "AND NOT handed_out ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING code",
                        1) &&
                prepare("type_known", "SELECT 1 FROM code_types WHERE type = $1::integer", 1);
    return prepared_;
}

// PQstatus is local and sends nothing, so a loss shows only after some call has met it: that call
// fails, and the next one reconnects here.
bool PostgresCodeStore::Ready(std::string& error) {
    if (PQstatus(connection_) != CONNECTION_OK) {
        PQreset(connection_);
        // The reset opened a new session, so the statements count as gone even if this attempt
        // failed.
        prepared_ = false;
        if (PQstatus(connection_) != CONNECTION_OK) {
            error = Error();
            return false;
        }
    }
    return prepared_ || Prepare(error);
}

CodeStore::Draw PostgresCodeStore::DrawCode(std::int32_t type) {
    std::string error;
    if (!Ready(error)) return {Outcome::NotRecorded, error};
    const std::string text = std::to_string(type);
    const char* values[] = {text.c_str()};
    // One statement is one transaction: the mark is committed before the code is returned.
    Result drawn(PQexecPrepared(connection_, "draw", 1, values, nullptr, nullptr, 0));
    if (!drawn.ok()) return {Outcome::NotRecorded, Error()};
    // No row means either no free code or no such type; only the second query can tell which.
    if (PQntuples(drawn.get()) == 1) return {Outcome::Drawn, PQgetvalue(drawn.get(), 0, 0)};
    Result known(PQexecPrepared(connection_, "type_known", 1, values, nullptr, nullptr, 0));
    if (!known.ok()) return {Outcome::NotRecorded, Error()};
    return {PQntuples(known.get()) == 1 ? Outcome::NoneLeft : Outcome::UnknownType, {}};
}

// Returns true both after an import and when `onlyIfEmpty` finds types already there; `imported`
// tells these apart. After a fault `count` may include rows that the rollback took back.
bool PostgresCodeStore::Import(const CodeLists& codes, const CodeLists& used, bool onlyIfEmpty, bool& imported,
                               ImportCount& count, std::string& error) {
    imported = false;
    count = {};
    if (!Ready(error)) return false;
    const auto fail = [&] {
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return false;
    };
    // The lock comes before the emptiness check, so of two servers starting together the second
    // sees the first one's committed types and skips.
    if (!Exec("BEGIN", error) || !Exec(kSchemaLock, error)) return fail();
    if (onlyIfEmpty) {
        bool empty = false;
        if (!IsEmpty(empty, error)) return fail();
        // Nothing was written; the commit just ends the transaction and releases the lock.
        if (!empty) return Exec("COMMIT", error) || fail();
    }
    // Values travel as text parameters apart from the SQL, so quotes in a code need no escaping.
    // `changed` gets the number of rows affected, which is 0 when ON CONFLICT skipped the insert.
    const auto run = [&](const char* sql, std::initializer_list<const char*> parameters, std::int64_t* changed) {
        std::vector<const char*> values(parameters);
        Result result(PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0));
        if (!result.ok()) {
            error = Error();
            return false;
        }
        if (changed) *changed = std::atoll(PQcmdTuples(result.get()));
        return true;
    };
    // Handed-out codes first, so that a code of both files is added already marked.
    for (const auto* lists : {&used, &codes}) {
        // Tells the lists apart by address, not by content.
        const bool handedOut = lists == &used;
        for (const auto& [type, list] : *lists) {
            const std::string typeText = std::to_string(type);
            // Added even when the type's list is empty, so that draws answer NoneLeft for it and
            // not UnknownType.
            if (!run("INSERT INTO code_types (type) VALUES ($1::integer) ON CONFLICT DO NOTHING", {typeText.c_str()},
                     nullptr)) {
                return fail();
            }
            for (const auto& code : list) {
                std::int64_t added = 0;
                if (!run("INSERT INTO codes (type, code, handed_out) VALUES ($1::integer, $2, $3::boolean) "
                         "ON CONFLICT (type, code) DO NOTHING",
                         {typeText.c_str(), code.c_str(), handedOut ? "true" : "false"}, &added)) {
                    return fail();
                }
                count.added += added;
                // A new code in both lists is added and marked in the first pass and skipped in
                // the second: added 1, markedUsed 1. One already stored unused but listed in
                // `used` gives 0 and 1; one already marked gives 0 and 0.
                if (added > 0) {
                    count.markedUsed += handedOut;
                } else if (handedOut) {
                    std::int64_t marked = 0;
                    if (!run("UPDATE codes SET handed_out = true WHERE type = $1::integer AND code = $2 AND NOT handed_out",
                             {typeText.c_str(), code.c_str()}, &marked)) {
                        return fail();
                    }
                    count.markedUsed += marked;
                }
            }
        }
    }
    if (!Exec("COMMIT", error)) return fail();
    imported = true;
    return true;
}

// Looks at types, not codes: a database whose codes are all handed out, or whose types have no
// codes, is not empty.
bool PostgresCodeStore::IsEmpty(bool& empty, std::string& error) {
    if (!Ready(error)) return false;
    Result result(PQexec(connection_, "SELECT NOT EXISTS (SELECT 1 FROM code_types)"));
    if (!result.ok()) {
        error = Error();
        return false;
    }
    empty = std::string(PQgetvalue(result.get(), 0, 0)) == "t";
    return true;
}

bool PostgresCodeStore::Left(std::map<std::int32_t, std::int64_t>& left, std::string& error) {
    if (!Ready(error)) return false;
    // The handed_out test stands in the join condition, not in a WHERE, so a type with no free
    // codes keeps one row with a NULL id. count(c.id) skips NULL and gives 0.
    Result result(PQexec(connection_,
                         "SELECT t.type, count(c.id) FROM code_types t LEFT JOIN codes c ON c.type = t.type AND NOT "
                         "c.handed_out GROUP BY t.type"));
    if (!result.ok()) {
        error = Error();
        return false;
    }
    // Cleared only after the query succeeded, so a fault leaves the caller's map as it was.
    left.clear();
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        left[std::atoi(PQgetvalue(result.get(), row, 0))] = std::atoll(PQgetvalue(result.get(), row, 1));
    }
    return true;
}

// Ready alone may trust a dead connection, so a real round trip follows.
bool PostgresCodeStore::Ping(std::string& error) { return Ready(error) && Exec("SELECT 1", error); }

}  // namespace parkour_server
