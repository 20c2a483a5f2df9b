// The system language as the environment names it (LANGUAGE, LC_ALL, ...),
// read by engine::NormaliseLanguageTag and gemfall::Language::FromSystemTag.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/app/SystemLanguage.h"
#include "services/Language.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = gemfall::fuzz::AsText(data, size);
    const std::string tag = engine::NormaliseLanguageTag(text);
    // Normalising must be idempotent: a second pass over its own result may change nothing,
    // whatever the raw text was.
    gemfall::fuzz::Require(engine::NormaliseLanguageTag(tag) == tag, "a normalised tag stays as it is");
    // The raw text goes in here, not the normalised tag, so FromSystemTag has to cope with
    // arbitrary bytes itself.
    const auto type = gemfall::Language::FromSystemTag(text);
    gemfall::fuzz::Require(!gemfall::Language::Code(type).empty(), "the language is one the game has");
    return 0;
}
