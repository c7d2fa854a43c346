// Feeds every file of the given folders (or the given files) to the fuzz
// entry once, so that the normal build replays the fuzzer's corpus quickly.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/ReadObjectEntry.h"
#include "planner/CommandLine.h"

namespace {
void Replay(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  varnak::fuzz::ReadObjectsFrom(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
}
}  // namespace

int main(int argc, char** argv) {
  const bool Help = varnak::AsksForHelp(argc, argv);
  if (Help || argc < 2) {
    std::fputs("usage: ReadObject_replay FOLDER_OR_FILE... (every file read as an object stream once)\n",
               Help ? stdout : stderr);
    return Help ? 0 : 2;
  }
  std::size_t Count = 0;
  for (int K = 1; K < argc; ++K) {
    const std::filesystem::path Path(argv[K]);
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::directory_iterator(Path)) {
        Replay(Entry.path());
        ++Count;
      }
    } else {
      Replay(Path);
      ++Count;
    }
  }
  std::printf("replayed %zu inputs\n", Count);
  return Count > 0 ? 0 : 1;
}
