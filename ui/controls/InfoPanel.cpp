/*
 * Paints the default panel style over the whole bounds, with the class's corner radius.
 */
#include "ui/controls/InfoPanel.h"

#include "ui/controls/PanelStyle.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = PanelStyle::makeDefault();
    style.cornerRadius = cornerRadius;
    drawPanel (g, getLocalBounds().toFloat(), style);
}
