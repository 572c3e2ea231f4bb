// Fuzz target: the EMBL reader and the step to gene orders on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "annotation_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::read_annotation_bytes(data, size, input_format::embl);
}
