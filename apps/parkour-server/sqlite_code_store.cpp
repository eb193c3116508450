/*
 * Keeps codes in an SQLite file and hands each out by marking its row inside a write transaction.
 * Open sets the connection up, creates the schema and prepares the three statements that DrawCode
 * reuses; Import, IsEmpty and Left prepare their own and finalize them before returning. DrawCode
 * and Import both start with BEGIN IMMEDIATE and end in COMMIT or ROLLBACK, so neither may be
 * called inside the other's transaction. IsEmpty opens none, which lets Import call it under its
 * own lock.
 */
#include "sqlite_code_store.h"

#include <sqlite3.h>

namespace parkour_server {

namespace {

// `id` is SQLite's row id, so rows get rising numbers as they are imported and draws follow that
// order. The index condition matches the `handed_out = 0` of the draw query, which SQLite needs to
// use a partial index.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS code_types (type INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS codes (
    id INTEGER PRIMARY KEY,
    type INTEGER NOT NULL,
    code TEXT NOT NULL,
    handed_out INTEGER NOT NULL DEFAULT 0,
    UNIQUE (type, code)
);
CREATE INDEX IF NOT EXISTS codes_unused ON codes (type, id) WHERE handed_out = 0;
)";

/// Resets a statement when the scope ends, whatever path leaves it.
class Reset {
public:
    // Borrows the statement; the store still finalizes it.
    explicit Reset(sqlite3_stmt* statement) : statement_(statement) {}
    // A SELECT left standing on its row stays active and keeps its read open past COMMIT. Clearing
    // the bindings keeps one draw's values from reaching the next.
    ~Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

std::unique_ptr<SqliteCodeStore> SqliteCodeStore::Open(const std::string& file, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own lock on the connection, so callers must not use one store
    // from two threads at once.
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    if (opened != SQLITE_OK) {
        error = "cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        // A failed open usually still yields a handle that must be closed; on a null one this does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteCodeStore> store(new SqliteCodeStore(db));
    // Other writers (another connection, an import) hold the lock for a commit at most: wait.
    sqlite3_busy_timeout(db, 10'000);
    // The order matters: the busy timeout is already set, since changing the journal mode can meet
    // another connection's lock, and Prepare comes last because SQLite checks the tables when it
    // compiles a statement. With WAL, synchronous = FULL syncs the log at each commit, so a mark
    // survives a power loss once committed.
    if (!store->Exec("PRAGMA journal_mode = WAL", error) || !store->Exec("PRAGMA synchronous = FULL", error) ||
        !store->Exec(kSchema, error) || !store->Prepare(error)) {
        error = file + ": " + error;
        return nullptr;
    }
    return store;
}

// Statements go before the connection: sqlite3_close refuses to close while one is left.
SqliteCodeStore::~SqliteCodeStore() {
    sqlite3_finalize(firstUnused_);
    sqlite3_finalize(markUsed_);
    sqlite3_finalize(typeKnown_);
    sqlite3_close(db_);
}

// Describes the latest failed call on the connection, so it must be read before another call
// replaces it.
std::string SqliteCodeStore::Error() const { return sqlite3_errmsg(db_); }

bool SqliteCodeStore::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // sqlite3_exec allocates its message, which is copied here and then freed; freeing null does
    // nothing.
    error = message ? message : Error();
    sqlite3_free(message);
    return false;
}

bool SqliteCodeStore::Prepare(std::string& error) {
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        // PERSISTENT tells SQLite that the statement will be kept and reused for long.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK) return true;
        error = Error();
        return false;
    };
    return prepare("SELECT id, code FROM codes WHERE type = ?1 AND handed_out = 0 ORDER BY id LIMIT 1", &firstUnused_) &&
           prepare("UPDATE codes SET handed_out = 1 WHERE id = ?1", &markUsed_) &&
           prepare("SELECT 1 FROM code_types WHERE type = ?1", &typeKnown_);
}

// Finds the lowest unused id, marks it and commits, and only then returns the code. With id 4
// handed out and 7 and 9 free, it marks 7. Any fault rolls back and gives NotRecorded without the
// code.
CodeStore::Draw SqliteCodeStore::DrawCode(std::int32_t type) {
    std::string error;
    // IMMEDIATE: the write lock is taken before the read, so two draws never pick the same row.
    if (!Exec("BEGIN IMMEDIATE", error)) return {Outcome::NotRecorded, error};
    // Takes the text by value: the rollback may overwrite `error`, which is itself passed in when
    // COMMIT fails.
    const auto fail = [&](std::string text) {
        Exec("ROLLBACK", error);
        return Draw{Outcome::NotRecorded, std::move(text)};
    };
    // NoneLeft stands until a row is found, and also marks that the type still has to be looked
    // up.
    Draw draw{Outcome::NoneLeft, {}};
    {
        // Its scope closes before the COMMIT, so the SELECT is no longer active by then.
        Reset reset(firstUnused_);
        sqlite3_bind_int(firstUnused_, 1, type);
        const int step = sqlite3_step(firstUnused_);
        if (step == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(firstUnused_, 0);
            draw = {Outcome::Drawn, reinterpret_cast<const char*>(sqlite3_column_text(firstUnused_, 1))};
            Reset resetMark(markUsed_);
            sqlite3_bind_int64(markUsed_, 1, id);
            if (sqlite3_step(markUsed_) != SQLITE_DONE) return fail(Error());
        } else if (step != SQLITE_DONE) {
            return fail(Error());
        }
    }
    if (draw.outcome == Outcome::NoneLeft) {
        Reset reset(typeKnown_);
        sqlite3_bind_int(typeKnown_, 1, type);
        const int step = sqlite3_step(typeKnown_);
        // No row means the type was never recorded; a row leaves NoneLeft as the answer.
        if (step == SQLITE_DONE) draw.outcome = Outcome::UnknownType;
        if (step != SQLITE_ROW && step != SQLITE_DONE) return fail(Error());
    }
    if (!Exec("COMMIT", error)) return fail(error);
    return draw;
}

// The whole import is one transaction. True with `imported` false means that `onlyIfEmpty` found
// types already there.
bool SqliteCodeStore::Import(const CodeLists& codes, const CodeLists& used, bool onlyIfEmpty, bool& imported,
                             ImportCount& count, std::string& error) {
    imported = false;
    count = {};
    // With the write lock held from here, no other connection can import between the emptiness
    // check and the commit.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    const auto fail = [&] {
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return false;
    };
    if (onlyIfEmpty) {
        bool empty = false;
        if (!IsEmpty(empty, error)) return fail();
        if (!empty) return Exec("COMMIT", error) || fail();
    }
    sqlite3_stmt* addType = nullptr;
    sqlite3_stmt* addCode = nullptr;
    sqlite3_stmt* markCode = nullptr;
    // Also serves after a failed prepare: the statements not reached are still null, and
    // finalizing null does nothing.
    const auto finalize = [&] {
        sqlite3_finalize(addType);
        sqlite3_finalize(addCode);
        sqlite3_finalize(markCode);
    };
    // Copies the error before the reset and leaves the statement ready for the next row. Bindings
    // outlive a reset, but each use below binds all its parameters anew.
    const auto step = [&](sqlite3_stmt* statement) {
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        if (!done) error = Error();
        sqlite3_reset(statement);
        return done;
    };
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO code_types (type) VALUES (?1)", -1, &addType, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO codes (type, code, handed_out) VALUES (?1, ?2, ?3)", -1, &addCode,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "UPDATE codes SET handed_out = 1 WHERE type = ?1 AND code = ?2 AND handed_out = 0", -1,
                                 &markCode, nullptr) == SQLITE_OK;
    if (!ok) error = Error();
    // Handed-out codes first, so that a code of both files is added already marked.
    for (const auto* lists : {&used, &codes}) {
        const int handedOut = lists == &used ? 1 : 0;
        // A fault ends the loops through `ok` instead of returning, so that the statements are
        // finalized on the way out.
        for (auto list = lists->begin(); ok && list != lists->end(); ++list) {
            sqlite3_bind_int(addType, 1, list->first);
            ok = step(addType);
            for (auto code = list->second.begin(); ok && code != list->second.end(); ++code) {
                sqlite3_bind_int(addCode, 1, list->first);
                // The length is passed, so the text is not cut at a terminator; TRANSIENT makes
                // SQLite take its own copy.
                sqlite3_bind_text(addCode, 2, code->data(), static_cast<int>(code->size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(addCode, 3, handedOut);
                ok = step(addCode);
                // An insert ignored as a duplicate changes 0 rows. A listed code that is new
                // counts as added, and as marked if it is in `used`.
                if (ok && sqlite3_changes(db_) > 0) {
                    count.added += 1;
                    count.markedUsed += handedOut;
                } else if (ok && handedOut) {
                    // The code was already stored. The UPDATE touches it only if still unused, so
                    // importing the same used list twice adds nothing to markedUsed the second
                    // time.
                    sqlite3_bind_int(markCode, 1, list->first);
                    sqlite3_bind_text(markCode, 2, code->data(), static_cast<int>(code->size()), SQLITE_TRANSIENT);
                    ok = step(markCode);
                    count.markedUsed += ok ? sqlite3_changes(db_) : 0;
                }
            }
        }
    }
    // Done before the transaction ends, so no statement of the import is still open at COMMIT or
    // ROLLBACK.
    finalize();
    if (!ok || !Exec("COMMIT", error)) return fail();
    imported = true;
    return true;
}

bool SqliteCodeStore::IsEmpty(bool& empty, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT EXISTS (SELECT 1 FROM code_types)", -1, &statement, nullptr) != SQLITE_OK) {
        error = Error();
        return false;
    }
    // EXISTS yields one row whatever the table holds, so anything but SQLITE_ROW is a fault, and
    // `empty` is then left unset.
    const bool ok = sqlite3_step(statement) == SQLITE_ROW;
    if (ok) empty = sqlite3_column_int(statement, 0) == 0;
    if (!ok) error = Error();
    sqlite3_finalize(statement);
    return ok;
}

bool SqliteCodeStore::Left(std::map<std::int32_t, std::int64_t>& left, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    // Counting in a subquery for each type gives 0 for a type without free codes, where a plain
    // join would drop it.
    const char* sql =
        "SELECT t.type, (SELECT count(*) FROM codes c WHERE c.type = t.type AND c.handed_out = 0) FROM code_types t";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = Error();
        return false;
    }
    // Cleared before the rows are read, so after a fault midway the map may hold only some of the
    // types; use it only when this returns true.
    left.clear();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        left[sqlite3_column_int(statement, 0)] = sqlite3_column_int64(statement, 1);
    }
    // The loop ends on anything but a row, and only SQLITE_DONE means that all were read. The
    // error is taken before finalizing.
    if (step != SQLITE_DONE) error = Error();
    sqlite3_finalize(statement);
    return step == SQLITE_DONE;
}

bool SqliteCodeStore::Ping(std::string& error) { return Exec("SELECT 1", error); }

}  // namespace parkour_server
