/*
 * Strips the minus sign from a text that shows only zeros. "-0,0 dB" reads 0, comma, 0 and then
 * stops at the space; a zero was seen and the second character is '0', so the result is "0,0 dB".
 */
#include "ui/controls/ValueText.h"

juce::String removeNegativeZeroSign (const juce::String& text)
{
    if (! text.startsWithChar ('-'))
        return text;

    bool sawZero = false;

    for (auto p = text.getCharPointer() + 1; ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '0')
            sawZero = true;
        else if (c >= '1' && c <= '9')
            return text;
        else if (c != '.' && c != ',')
            break;
    }

    if (sawZero && text.substring (1).startsWithChar ('0'))
        return text.substring (1);

    return text;
}
