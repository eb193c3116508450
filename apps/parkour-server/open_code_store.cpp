/*
 * Chooses the store by the database string: a PostgreSQL URL scheme opens PostgresCodeStore, and
 * other text goes to SqliteCodeStore as a file.
 */
#include "game_server.h"
#include "postgres_code_store.h"
#include "sqlite_code_store.h"

namespace parkour_server {

std::unique_ptr<CodeStore> OpenCodeStore(const std::string& db, std::string& error) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) return PostgresCodeStore::Open(db, error);
    return SqliteCodeStore::Open(db, error);
}

}  // namespace parkour_server
