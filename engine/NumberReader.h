#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The number reader: the only way text from outside (host state, slot blobs, the A/B clipboard,
// preset files, typed values) becomes a number. JUCE's own reader (String::getDoubleValue, and a
// var's conversion of a string) overflows an int on an exponent of many digits, so it never sees
// such text.
//
// Accepted: the decimal forms that hosts, preset files and this program write. Optional blanks
// (space, tab, CR, LF, VT, FF), an optional sign, digits with at most one decimal point and at
// least one digit, an optional exponent of one to three digits, optional blanks; at most 64
// characters between the blanks, and a value that a double holds. Refused, as no number: NaN and
// infinity spellings, hexadecimal, decimal commas, digits other than ASCII 0-9, units, empty text.
// The value is the double nearest to the text, whatever the locale.
std::optional<double> readDecimalNumber (const juce::String& text);

// A property of an outside tree as a finite number: numbers as they are, text through
// readDecimalNumber, anything else (void, arrays, objects, binary data) refused.
std::optional<double> readNumberProperty (const juce::var& value);

// A value a host's user typed for a parameter, read as JUCE's default text conversion reads it:
// the number at the start of the text (after blanks), whatever follows it ("-3 dB" is -3), 0 when
// the text starts with no number or with one the reader refuses. Clamped to a float's range.
float readTypedParameterValue (const juce::String& text);
