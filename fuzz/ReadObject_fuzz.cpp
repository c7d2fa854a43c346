// libFuzzer target: ReadObject over every registered class.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/ReadObjectEntry.h"
#include "planner/CommandLine.h"

// libFuzzer's flags start with one dash and it would take --help for a
// corpus folder: the usage instead.
extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  if (varnak::AsksForHelp(*Argc, *Argv)) {
    std::fputs("usage: ReadObject_fuzz [-FLAG=VALUE...] CORPUS_FOLDER... (libFuzzer; -help=1 lists its flags)\n",
               stdout);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  varnak::fuzz::ReadObjectsFrom(Data, Size);
  return 0;
}
