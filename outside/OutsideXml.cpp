#include "outside/OutsideXml.h"
#include "outside/Utf8Text.h"
#include "outside/XmlNesting.h"

bool OutsideXml::isSafeToParse (const char* text, size_t length) noexcept
{
    // The nesting first: it needs nothing of the others, and a document nested past the stack
    // is refused however well-formed its characters are.
    return XmlNesting::isShallow (text, length)
        && Utf8Text::isWellFormed (text, length)
        && Utf8Text::endsAtFirstNul (text, length)
        && XmlNesting::hasNoInnerProcessingInstruction (text, length)
        && XmlNesting::hasAsciiMarkup (text, length)
        && XmlNesting::hasOnlyWholeCharacterReferences (text, length);
}
