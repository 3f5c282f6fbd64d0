#pragma once

#include <cstddef>

/** The gate in front of JUCE's XML parser for text from outside (a host's state blob, a preset
    or bank file). The parser descends one call per nested element, reads past the end of
    malformed UTF-8, of text beyond a NUL, of some references and of non-ASCII markup, and runs
    away on a processing instruction inside the document; such text is refused here, by the
    checks of Utf8Text.h and XmlNesting.h, before the parser ever sees it. */
class OutsideXml final
{
public:
    /** Whether the first `length` bytes of the text may be handed to JUCE's XML parser. */
    static bool isSafeToParse (const char* text, size_t length) noexcept;

private:
    OutsideXml() = delete;
};
