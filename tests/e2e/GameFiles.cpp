/*
 * Makes real game databases for tests by running the world generator over a copy of the stock
 * data, and moves whole files in and out as strings. FileSystem's roots must be set first, since
 * the paths come from them. Saving builds on generation through the shared connection, which
 * generation leaves open.
 */
#include "GameFiles.h"

#include "saves/SaveFiles.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/FileSystem.h"
#include "platform/core/SQLConnection.h"
#include "shell/mainRoot.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vaelgrim::e2e {

Result<fs::path> generateNewGame(std::uint64_t seed) {
    using R = Result<fs::path>;
    FileSystem& files = FileSystem::instance();
    if (Status s = files.createDirectory(files.storage("Saves")); !s) return R::failure(s.error);
    const fs::path working = files.storage(TGenerateMap::kWorkingCopy);
    if (Status s = files.copy(files.application("data.db"), working); !s) return R::failure(s.error);
    SQLConnection& db = mainRoot::DBConnection;
    db.close();
    if (SQLStatus s = db.open(working, SQLConnection::Mode::ReadWrite); !s) return R::failure(s.error);
    // The seed is static: it must be set before generate() and stays set afterwards.
    TGenerateMap::seed = seed;
    TGenerateMap gen(1, 2);
    if (Status s = gen.generate(); !s) return R::failure(s.error);
    return R::success(working);
}

Result<fs::path> generateSavedGame(std::uint64_t seed, const std::string& name) {
    auto working = generateNewGame(seed);
    if (!working) return working;
    SQLConnection& db = mainRoot::DBConnection;
    const int day = int(db.scalar("select Value from SysData where ID = 2").asInt());
    auto saved = SaveFiles::saveGame(db, working.value, name, day);
    // Closed whether or not the save succeeded; the day had to be read before this.
    db.close();
    return saved;
}

std::string bytesOf(const fs::path& file) {
    // A file that cannot be opened gives an empty string, just like an empty one.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are flushed before a
    // caller reopens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace vaelgrim::e2e
