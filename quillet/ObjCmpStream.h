#pragma once
// Registers the three constant compare functions under their own names
// ("CompareEqual", "CompareLess", "CompareGreater"), so that containers
// using them can be streamed.

namespace quillet {

void InitObjCmpStream();

}  // namespace quillet
