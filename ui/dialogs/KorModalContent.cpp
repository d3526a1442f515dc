#include "ui/dialogs/KorModalContent.h"

#include "ui/controls/PanelStyle.h"

namespace KorDialog
{
KorModalContent::KorModalContent()
{
    setOpaque (false);
}

KorModalContent::~KorModalContent() = default;

void KorModalContent::paint (juce::Graphics& g)
{
    // The card's shadows fall inside its own bounds; the host darkens the rest of the window.
    auto style = PanelStyle::makeDefault();
    style.cornerRadius = cornerRadius;
    drawPanel (g, getLocalBounds().toFloat(), style);
}

bool KorModalContent::acceptsReturnKey (const juce::KeyPress&)
{
    return true;
}

void KorModalContent::animationTick (juce::uint32)
{
}
}
