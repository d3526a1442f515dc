// Control gallery: paints every registered control in its main states into PNG files, so that a
// person can look at them without a host. Usage: miravone_gallery <output folder>
//
// To add controls, write a function that appends items to the registry and call it from
// buildRegistry(). An item is a name (the PNG's file name), a canvas size and a paint function.
#include <juce_gui_basics/juce_gui_basics.h>

#include "BinaryData.h"
#include "presets/PresetManager.h"
#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/InfoPanel.h"
#include "ui/controls/KorVIXPanelToggleHitboxButton.h"
#include "ui/controls/MsDelayForPhaseControl.h"
#include "ui/controls/PanelStyle.h"
#include "ui/controls/PhatLookAndFeel.h"
#include "ui/controls/SimpleVUMeter.h"
#include "ui/controls/SmallKnobTextOverlay.h"
#include "ui/controls/ToggleImageButton.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetCalloutContent.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/editor/EditorLookAndFeels.h"
#include "ui/editor/KorStateMenu.h"
#include "ui/editor/PresetListModel.h"
#include "tools/host/QuietApplication.h"

#include <functional>
#include <iostream>
#include <vector>

namespace
{
// Describes one PNG. main gives it a fresh ARGB canvas of width by height, fills it with
// canvasColour and calls paint. The name plus ".png" becomes the file name.
struct GalleryItem
{
    juce::String name;
    int width = 0;
    int height = 0;
    // paint receives the canvas size again, so a lambda can size its drawing without capturing
    // anything.
    std::function<void (juce::Graphics&, int width, int height)> paint;
};

using GalleryRegistry = std::vector<GalleryItem>;

// main fills every canvas with this grey before the item paints, so areas an item leaves untouched
// come out grey.
const juce::Colour canvasColour (0xFF9A9A9A);
const juce::Colour labelColour (0xFF111111);

// The row is 14 px high. Text wider than w is shortened with an ellipsis, because the last
// argument asks drawText for that.
void drawLabel (juce::Graphics& g, const juce::String& text, int x, int y, int w)
{
    g.setColour (labelColour);
    g.setFont (makeMediumFont (11.0f));
    g.drawText (text, x, y, w, 14, juce::Justification::centredLeft, true);
}

// A checkerboard behind translucent drawings, so their alpha can be judged.
void drawChecker (juce::Graphics& g, juce::Rectangle<int> area, int cell)
{
    for (int y = area.getY(); y < area.getBottom(); y += cell)
        for (int x = area.getX(); x < area.getRight(); x += cell)
        {
            // The parity of the cell's column plus its row, counted from the area's origin, picks
            // the shade, so the first cell is dark. With cell 20, the cell at x 20, y 0 gives 1 +
            // 0, which is odd, so it is light.
            const bool dark = (((x - area.getX()) / cell) + ((y - area.getY()) / cell)) % 2 == 0;
            g.setColour (dark ? juce::Colour (0xFF6A6A6A) : juce::Colour (0xFFB0B0B0));
            // The intersection trims the cells at the right and bottom edges when the area is not
            // a whole number of cells.
            g.fillRect (juce::Rectangle<int> (x, y, cell, cell).getIntersection (area));
        }
}

// Paints a component at (x, y) through its own paint path, as the window would.
void paintComponentAt (juce::Graphics& g, juce::Component& component, int x, int y)
{
    // The saved state restores the origin and clip afterwards, so the next drawing is again in
    // canvas coordinates.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    // Clipping to the component's own bounds keeps anything it draws outside them off the canvas.
    g.reduceClipRegion (component.getLocalBounds());
    // Passing false means the component's own alpha is applied, so the overlays' setAlpha shows,
    // and its children are painted with it.
    component.paintEntireComponent (g, false);
}

// One labelled BarButton per state, four to a row.
struct ButtonState { const char* label; std::function<void (BarButton&)> setup; };

// Lays the buttons out four per row, 186 px apart from x 16, with each row rowStep below the last
// from y 14. Index 5 sits at x 202, y 14 + rowStep. Each state gets a fresh 150 px wide button,
// and its label is drawn 16 px above it.
template <size_t N>
void paintButtonStates (juce::Graphics& g, const ButtonState (&states)[N], const char* text, int height, int rowStep)
{
    int index = 0;
    for (const auto& s : states)
    {
        const int x = 16 + (index % 4) * 186;
        const int y = 14 + (index / 4) * rowStep;

        BarButton button (text, makeBoldFont (13.0f));
        button.setBounds (0, 0, 150, height);
        button.setVisible (true);
        // The state's setup runs after the bounds are set, so a setup may change text, corners or
        // size on top of them.
        s.setup (button);

        g.setColour (juce::Colour (0xFF9A9A9A));
        g.setFont (makeMediumFont (10.0f));
        g.drawText (s.label, x, y, 170, 14, juce::Justification::centredLeft, true);
        paintComponentAt (g, button, x, y + 16);
        ++index;
    }
}

//==============================================================================
// Typefaces, panels, shadows and the flat button.
void addLookFoundation (GalleryRegistry& registry)
{
    // Each of the six rows is 35 px tall from y 12, so the last row ends at 12 + 6 * 35 = 222,
    // inside the 230 px canvas. The label column is 190 px wide and the sample text starts at x
    // 200.
    registry.push_back ({ "typefaces", 520, 230, [] (juce::Graphics& g, int w, int)
    {
        g.fillAll (juce::Colour (0xFF2D2D2D));

        struct Line { const char* label; juce::Font font; };
        const Line lines[] = {
            { "makeMediumFont 18", makeMediumFont (18.0f) },
            { "makeBoldFont 18", makeBoldFont (18.0f) },
            { "makeLightFontWithFallback 18", makeLightFontWithFallback (18.0f) },
            { "makeJostFont 22", makeJostFont (22.0f) },
            { "makeMediumFontWithFallback 14", makeMediumFontWithFallback (14.0f) },
            { "makeBoldFont 11", makeBoldFont (11.0f) },
        };

        int y = 12;
        for (const auto& line : lines)
        {
            g.setColour (juce::Colour (0xFF9A9A9A));
            g.setFont (makeMediumFont (10.0f));
            g.drawText (line.label, 12, y, 190, 30, juce::Justification::centredLeft, false);

            g.setColour (juce::Colour (0xFFF2F0E9));
            g.setFont (line.font);
            // The width w - 210 leaves a 10 px margin at the right edge.
            g.drawText ("MIRAVONE Drive 0.5 dB", 200, y, w - 210, 30, juce::Justification::centredLeft, false);
            y += 35;
        }
    } });

    registry.push_back ({ "panels", 760, 300, [] (juce::Graphics& g, int w, int h)
    {
        // The checkerboard shows through wherever a panel's fill is translucent.
        drawChecker (g, { 0, 0, w, h }, 20);

        auto defaultStyle = PanelStyle::makeDefault();
        // infoStyle and tinted differ only in their cornerRadius of 12, which keeps them
        // comparable with the default panel.
        auto infoStyle = defaultStyle;
        infoStyle.cornerRadius = 12.0f;
        auto tinted = PanelStyle::makeTinted (juce::Colour (0xFF4C4C4C));
        tinted.cornerRadius = 12.0f;

        struct Panel { const char* label; PanelStyle style; juce::Rectangle<float> bounds; };
        const Panel panels[] = {
            { "default, radius 18", defaultStyle, { 20.0f, 40.0f, 220.0f, 220.0f } },
            { "default, radius 12", infoStyle, { 270.0f, 40.0f, 220.0f, 220.0f } },
            { "tinted 4C4C4C, radius 12", tinted, { 520.0f, 40.0f, 220.0f, 220.0f } },
        };

        for (const auto& p : panels)
        {
            {
                // drawPanel is called first in a paint, with the initial opaque black fill.
                juce::Graphics::ScopedSaveState state (g);
                g.setColour (juce::Colours::black);
                drawPanel (g, p.bounds, p.style);
            }

            g.setColour (juce::Colour (0xFFF2F0E9));
            g.setFont (makeBoldFont (13.0f));
            // Each label is drawn twice: centred inside the panel, 14 px in from its edges, and
            // above the panel at y 14.
            g.drawText (p.label, p.bounds.reduced (14.0f).toNearestInt(), juce::Justification::centredTop, true);
            drawLabel (g, p.label, (int) p.bounds.getX(), 14, 220);
        }
    } });

    registry.push_back ({ "shadows", 760, 260, [] (juce::Graphics& g, int, int)
    {
        g.fillAll (juce::Colour (0xFFE6E7E8));

        struct Shadow { const char* label; int radius; float spread, offsetY; juce::Colour colour; };
        // Each case gives a blur radius, a spread, a downward offset and the shadow colour with
        // its alpha.
        const Shadow shadows[] = {
            { "r 2", 2, 0.0f, 0.0f, juce::Colour (0xFF000000) },
            { "r 8", 8, 0.0f, 0.0f, juce::Colour (0xFF000000) },
            { "r 24 spread 2 off 2", 24, 2.0f, 2.0f, juce::Colour (0x80000000) },
            { "r 32 spread 4 off 5", 32, 4.0f, 5.0f, juce::Colour (0x3B000000) },
            { "r 52 spread 8 off 16", 52, 8.0f, 16.0f, juce::Colour (0x7A000000) },
        };

        int x = 40;
        for (const auto& s : shadows)
        {
            // Five 90 px bodies start at x 40 and sit 144 px apart, so the last spans 616 to 706.
            const juce::Rectangle<float> body ((float) x, 80.0f, 90.0f, 90.0f);

            g.setColour (juce::Colours::black);
            drawShadow (g, body, 12.0f, s.colour, s.radius, s.spread, s.offsetY);

            g.setColour (juce::Colours::white.withAlpha (0.9f));
            // The white outline marks the body's edge, so it shows how far the shadow reaches
            // beyond it.
            g.drawRoundedRectangle (body, 12.0f, 1.0f);

            drawLabel (g, s.label, x, 20, 140);
            x += 144;
        }
    } });

    registry.push_back ({ "barbutton_normal", 760, 250, [] (juce::Graphics& g, int, int)
    {
        g.fillAll (juce::Colour (0xFF2D2D2D));

        using State = ButtonState;
        // Each setup writes hover amounts, flags or corners straight onto a fresh button, so hover
        // states show without a mouse.
        const State states[] = {
            { "rest", [] (BarButton&) {} },
            { "hover 0.5", [] (BarButton& b) { b.hoverAmount = 0.5f; } },
            { "hover 1", [] (BarButton& b) { b.hoverAmount = 1.0f; } },
            { "toggled on", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); } },
            { "active", [] (BarButton& b) { b.setActive (true); } },
            { "disabled", [] (BarButton& b) { b.setEnabled (false); } },
            { "outline", [] (BarButton& b) { b.drawOutline = true; } },
            { "outline + hover", [] (BarButton& b) { b.drawOutline = true; b.hoverAmount = 1.0f; } },
            { "animated fill rest", [] (BarButton& b) { b.animatedFill = true; } },
            { "animated fill hover", [] (BarButton& b) { b.animatedFill = true; b.hoverAmount = 1.0f; } },
            { "left corners only", [] (BarButton& b) { b.setRoundedCorners (true, false, false, true); } },
            { "right corners only", [] (BarButton& b) { b.setRoundedCorners (false, true, true, false); } },
            { "top-left + bottom-right", [] (BarButton& b) { b.setRoundedCorners (true, false, true, false); } },
            { "radius 0, hover", [] (BarButton& b) { b.setCornerRadius (0.0f); b.hoverAmount = 1.0f; } },
            { "long text, margin 8", [] (BarButton& b) { b.setButtonText ("A VERY LONG PRESET NAME"); b.textMargin = 8; } },
            { "left justified", [] (BarButton& b) { b.textJustification = juce::Justification::centredLeft; b.textMargin = 10; } },
        };

        // The 16 states fill four rows of 58 px. The last row's label is at y 188 and its 28 px
        // button spans y 204 to 232, inside the 250 px canvas.
        paintButtonStates (g, states, "PRESET", 28, 58);
    } });

    registry.push_back ({ "barbutton_accent", 760, 200, [] (juce::Graphics& g, int, int)
    {
        g.fillAll (juce::Colour (0xFF1C1C1C));

        const auto pink = juce::Colour (0xFFD368AC);
        using State = ButtonState;
        // Every setup starts with setAccentStyle, so the cases differ only in role colouring,
        // override colours, hover and outline.
        const State states[] = {
            { "accent rest", [] (BarButton& b) { b.setAccentStyle(); } },
            { "accent hover", [] (BarButton& b) { b.setAccentStyle(); b.hoverAmount = 1.0f; } },
            { "role colouring hover", [] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.hoverAmount = 1.0f; } },
            { "role colouring hover 0.5", [] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.hoverAmount = 0.5f; } },
            { "shortcut, pink, rest", [pink] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.getProperties().set ("role", "shortcut");
                                                              b.setOverrideColours (pink, juce::Colour (0xFF1C1C1C)); b.setAutoContrastText (true); } },
            { "shortcut, pink, hover", [pink] (BarButton& b) { b.setAccentStyle(); b.enableRoleColouring(); b.getProperties().set ("role", "shortcut");
                                                               b.setOverrideColours (pink, juce::Colour (0xFF1C1C1C)); b.setAutoContrastText (true); b.hoverAmount = 1.0f; } },
            { "white override + contrast", [] (BarButton& b) { b.setAccentStyle(); b.setOverrideColours (juce::Colours::white, juce::Colour (0xFF2D2D2D));
                                                               b.setAutoContrastText (true); } },
            { "off-white override, outline", [] (BarButton& b) { b.setAccentStyle(); b.setOverrideColours (juce::Colour (0xFFE6E7E8), juce::Colour (0xFF1C1C1C));
                                                                 b.drawOutline = true; } },
        };

        // The eight states make two rows 80 px apart, with 32 px tall buttons.
        paintButtonStates (g, states, "SHORTCUTS", 32, 80);
    } });
}

//==============================================================================
// Phase-delay box, overlays, image toggle and the panel components.
void addPanelComponents (GalleryRegistry& registry)
{
    registry.push_back ({ "phase_delay_box", 560, 206, [] (juce::Graphics& g, int, int)
    {
        g.fillAll (juce::Colour (0xFF1C1C1C));

        struct State { const char* label; float ms; float hover; bool dragging; };
        // Each case gives a delay in milliseconds, a hover amount and whether the box is being
        // dragged.
        const State states[] = {
            { "0.00 rest", 0.0f, 0.0f, false },
            { "0.00 hover 0.5", 0.0f, 0.5f, false },
            { "0.00 hover 1", 0.0f, 1.0f, false },
            { "dragging 0.60", 0.6f, 1.0f, true },
            { "0.01 rest", 0.01f, 0.0f, false },
            { "1.25 hover 0.5", 1.25f, 0.5f, false },
            { "2.50 hover 1", 2.5f, 1.0f, false },
            { "6.00 rest", 6.0f, 0.0f, false },
        };

        int index = 0;
        for (const auto& s : states)
        {
            // Four columns 136 px apart and two rows 100 px apart.
            const int x = 16 + (index % 4) * 136;
            const int y = 10 + (index / 4) * 100;

            MsDelayForPhaseControl box;
            box.setBounds (0, 0, 60, 32);   // the editor's size
            // The raw milliseconds from the case go through MsDelayForPhaseControl::quantise
            // before they are stored.
            box.valueMs = MsDelayForPhaseControl::quantise (s.ms);
            box.hoverAmount = s.hover;
            box.dragging = s.dragging;

            g.setColour (juce::Colour (0xFF9A9A9A));
            g.setFont (makeMediumFont (10.0f));
            g.drawText (s.label, x, y, 130, 14, juce::Justification::centredLeft, true);
            paintComponentAt (g, box, x, y + 18);

            // Twice the size, to judge the corners and the text.
            box.setBounds (0, 0, 120, 40);
            // The small box spans y + 18 to y + 50, so the large one at y + 52 starts 2 px below
            // it.
            paintComponentAt (g, box, x, y + 54 - 2);
            ++index;
        }
    } });

    registry.push_back ({ "overlays", 760, 330, [] (juce::Graphics& g, int, int)
    {
        drawChecker (g, { 0, 0, 760, 330 }, 16);

        // A button under a flash at the editor's peak (0.4) and under the preset-load flash.
        struct Flash { const char* label; float alpha; std::function<void (EphemeralOverlay&)> setup; };
        const Flash flashes[] = {
            { "button flash peak 0.4", 0.4f, [] (EphemeralOverlay&) {} },
            { "preset flash 0.4, square", 0.4f, [] (EphemeralOverlay& o) { o.colour = juce::Colours::white; o.cornerRadius = 0.0f;
                                                                             o.roundTopLeft = o.roundTopRight = o.roundBottomRight = o.roundBottomLeft = false; } },
            { "white, left corners only", 0.6f, [] (EphemeralOverlay& o) { o.colour = juce::Colours::white; o.roundTopRight = o.roundBottomRight = false; } },
            { "bypass dim 0.72", 0.72f, [] (EphemeralOverlay& o) { o.colour = juce::Colours::black; o.cornerRadius = 0.0f; } },
        };

        int x = 16;
        for (const auto& f : flashes)
        {
            drawLabel (g, f.label, x, 10, 180);

            // The host holds the button first and the overlay second, so the overlay paints on top
            // of the button as a sibling.
            juce::Component host;
            host.setBounds (0, 0, 170, 40);
            BarButton button ("PRESET", makeBoldFont (13.0f));
            button.setBounds (host.getLocalBounds());
            host.addAndMakeVisible (button);

            EphemeralOverlay overlay;
            overlay.setBounds (host.getLocalBounds());
            // The overlay is added hidden and only made visible once its setup has run.
            host.addChildComponent (overlay);
            f.setup (overlay);
            overlay.setVisible (true);
            // The overlay's alpha is applied when the host is painted, because paintComponentAt
            // passes false for ignoring alpha.
            overlay.setAlpha (f.alpha);

            paintComponentAt (g, host, x, 28);
            x += 186;
        }

        // Panel-style overlay (all corners rounded) and the same with one square corner (flat).
        {
            // The same overlay is painted twice: before and after its bottom-left corner is
            // squared.
            EphemeralOverlay panel;
            panel.setBounds (0, 0, 170, 90);
            panel.usePanelStyle = true;
            panel.cornerRadius = 16.0f;
            panel.setVisible (true);
            panel.setAlpha (1.0f);
            drawLabel (g, "usePanelStyle, radius 16", 16, 84, 180);
            paintComponentAt (g, panel, 16, 102);

            panel.roundBottomLeft = false;
            drawLabel (g, "usePanelStyle, one square corner", 202, 84, 200);
            paintComponentAt (g, panel, 202, 102);
        }

        // Alpha over time of the editor's sequences, sampled on 16 ms ticks.
        {
            // The plot spans x 400 to 744 and y 100 to 310 on a nearly opaque white ground.
            const juce::Rectangle<int> plot (400, 100, 344, 210);
            g.setColour (juce::Colour (0xE0FFFFFF));
            g.fillRect (plot);
            drawLabel (g, "alpha over 0..700 ms (16 ms ticks)", plot.getX(), 84, 340);

            struct Curve { juce::Colour colour; std::function<void (EphemeralOverlay&)> start; };
            // Each curve gets a fresh overlay and a start function. The legend text below repeats
            // the numbers of each flashAt call.
            const Curve curves[] = {
                { juce::Colour (0xFFD368AC), [] (EphemeralOverlay& o) { o.flashAt (60, 260, 0.4f, 1, 0); } },
                { juce::Colour (0xFF2D6DB5), [] (EphemeralOverlay& o) { o.flashAt (50, 300, 0.4f, 1, 0); } },
                { juce::Colour (0xFF2E9E44), [] (EphemeralOverlay& o) { o.flashAt (40, 80, 0.9f, 3, 0); } },
                { juce::Colour (0xFF1C1C1C), [] (EphemeralOverlay& o) {
                    // The dim curve writes its starting fields by hand instead of calling flashAt,
                    // and it holds until the release below changes them.
                    o.mode = 1; o.fadeInMs = 200; o.fadeOutMs = 1; o.peakAlpha = 0.72f; o.repeats = 1;
                    o.phase = 0; o.phaseStartAlpha = 0.0f; o.phaseStartMs = 0; o.setAlpha (0.0f); o.setVisible (true); } },
            };

            for (const auto& c : curves)
            {
                EphemeralOverlay overlay;
                c.start (overlay);
                juce::Path path;

                // Samples run at t = 0, 16, ... 688, which is 44 points; the next step, 704, is
                // past 700.
                for (juce::uint32 t = 0; t <= 700; t += 16)
                {
                    // The dimming is released at 400 ms: fade out from where it is.
                    if (overlay.mode == 1 && t >= 400)
                    {
                        overlay.mode = 2; overlay.fadeInMs = 1; overlay.fadeOutMs = 200; overlay.peakAlpha = 0.0f;
                        // phaseStartAlpha takes the alpha reached so far, so the fade-out starts
                        // from that level and not from a peak.
                        overlay.repeats = 1; overlay.phase = 1; overlay.phaseStartAlpha = overlay.getAlpha();
                        overlay.phaseStartMs = t; overlay.setVisible (true);
                    }

                    // The sample time itself is the clock, so each tick sees exactly the 16 ms
                    // step.
                    overlay.animationTick (t);
                    // Time maps linearly onto the plot's width, so t = 350 lands at 400 + 0.5 *
                    // 344 = 572.
                    const auto px = (float) plot.getX() + (float) t / 700.0f * (float) plot.getWidth();
                    // Alpha 0 sits on the bottom at y 310 and alpha 1 at 310 - 200 = 110, leaving
                    // 10 px of headroom under the top.
                    const auto py = (float) plot.getBottom() - overlay.getAlpha() * (float) (plot.getHeight() - 10);

                    if (t == 0)
                        path.startNewSubPath (px, py);
                    else
                        path.lineTo (px, py);
                }

                g.setColour (c.colour);
                g.strokePath (path, juce::PathStrokeType (2.0f));
            }

            g.setFont (makeMediumFont (10.0f));
            // The legend texts and colours use the same order as the curves array, so index i
            // pairs them.
            const char* legend[] = { "button flash 60/260 @0.4", "preset flash 50/300 @0.4", "3 repeats 40/80 @0.9", "dim hold 0.72, off at 400" };
            const juce::Colour legendColours[] = { juce::Colour (0xFFD368AC), juce::Colour (0xFF2D6DB5), juce::Colour (0xFF2E9E44), juce::Colour (0xFF1C1C1C) };
            for (int i = 0; i < 4; ++i)
            {
                g.setColour (legendColours[i]);
                g.drawText (legend[i], plot.getX() + 180, plot.getY() + 4 + i * 13, 160, 12, juce::Justification::centredLeft, true);
            }
        }
    } });

    registry.push_back ({ "toggle_image_button", 620, 190, [] (juce::Graphics& g, int, int)
    {
        g.fillAll (juce::Colour (0xFF2D2D2D));

        // ImageCache returns an invalid Image when the data cannot be decoded, and that is why the
        // background is checked before it is drawn.
        const auto footswitch = juce::ImageCache::getFromMemory (BinaryData::TAZ_TABREL_CMP_TOGGLE_png,
                                                                 BinaryData::TAZ_TABREL_CMP_TOGGLE_pngSize);
        const auto background = juce::ImageCache::getFromMemory (BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize);

        // down forces the pressed look, on sets the toggle state, and setup adjusts drawing flags
        // or captions.
        struct State { const char* label; bool down; bool on; std::function<void (ToggleImageButton&)> setup; };
        const State states[] = {
            { "footswitch up", false, false, [] (ToggleImageButton& b) { b.drawOnlyWhenDown = true; } },
            { "footswitch pressed", true, false, [] (ToggleImageButton& b) { b.drawOnlyWhenDown = true; } },
            { "always, up", false, true, [] (ToggleImageButton&) {} },
            { "always, pressed", true, true, [] (ToggleImageButton&) {} },
            { "captions, on", false, true, [] (ToggleImageButton& b) { b.onCaption = "ON"; b.offCaption = "OFF"; } },
            { "captions, off (fallback)", false, false, [] (ToggleImageButton& b) { b.onCaption = "ON"; b.offCaption = "OFF"; } },
            { "no fallback, off", false, false, [] (ToggleImageButton& b) { b.noImageFallback = true; b.offCaption = "OFF"; } },
            { "stretched 96x48", false, true, [] (ToggleImageButton& b) { b.setSize (96, 48); } },
        };

        int index = 0;
        for (const auto& s : states)
        {
            // Four columns 150 px apart and two rows 88 px apart.
            const int x = 16 + (index % 4) * 150;
            const int y = 12 + (index / 4) * 88;

            ToggleImageButton button ("bypassOn");
            // The 48 x 48 bounds come before the setup, so the "stretched" case can resize the
            // button to 96 x 48.
            button.setBounds (0, 0, 48, 48);
            button.onImage = footswitch;
            s.setup (button);
            // The toggle state is set after the setup, so captions and flags are already in place
            // when it takes effect.
            button.setToggleState (s.on, juce::dontSendNotification);

            drawLabel (g, s.label, x, y, 145);
            g.setColour (juce::Colour (0xFF9A9A9A));

            // The background picture under the footswitch, as in the window (drawn at half size).
            if (background.isValid())
                g.drawImage (background, x, y + 18, button.getWidth(), button.getHeight(),
                             464, 832, button.getWidth() * 2, button.getHeight() * 2);

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, y + 18);
            g.reduceClipRegion (button.getLocalBounds());
            // paintButton is called directly so that the down state can be forced without a mouse.
            // The saved state above restores origin and clip at the end of each pass.
            button.paintButton (g, false, s.down);
            ++index;
        }
    } });

    registry.push_back ({ "info_panels", 700, 430, [] (juce::Graphics& g, int, int)
    {
        const auto background = juce::ImageCache::getFromMemory (BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize);

        // The 1024 x 860 source is drawn at 512 x 430, which is half size. Without the picture, a
        // checkerboard fills the whole canvas.
        if (background.isValid())
            g.drawImage (background, 0, 0, 512, 430, 0, 0, 1024, 860);
        else
            drawChecker (g, { 0, 0, 700, 430 }, 20);

        // The info panel with its three buttons, where the editor places them.
        InfoPanel info;
        info.setBounds (8, 72, 240, 288);
        BarButton manual ("MANUAL", makeMediumFont (15.0f)), website ("WEBSITE", makeMediumFont (15.0f)),
                  shortcuts ("SHORTCUTS", makeMediumFont (15.0f));
        // The places are in the panel's own coordinates, stacked 40 px apart from y 152.
        const juce::Rectangle<int> places[] = { { 56, 152, 128, 32 }, { 56, 192, 128, 32 }, { 56, 232, 128, 32 } };
        BarButton* buttons[] = { &manual, &website, &shortcuts };

        // All three buttons get the same accent style. Then "shortcuts" alone gets the shortcut
        // role and override colours, and "website" alone is shown hovered.
        for (int i = 0; i < 3; ++i)
        {
            auto& b = *buttons[i];
            b.setBounds (places[i]);
            b.setAccentStyle();
            b.enableRoleColouring();
            b.setAutoContrastText (true);
            info.addAndMakeVisible (b);
        }

        shortcuts.getProperties().set ("role", "shortcut");
        shortcuts.setOverrideColours (juce::Colour (0xFFD368AC), juce::Colours::white);
        website.hoverAmount = 1.0f;

        {
            juce::Graphics::ScopedSaveState state (g);
            // As in the panels picture, the current colour is black when the panel starts to
            // paint.
            g.setColour (juce::Colours::black);
            paintComponentAt (g, info, info.getX(), info.getY());
        }

        // The hitbox over the logo, glowing at 0.5 (its look-and-feel draws the glow).
        KorVIXHitboxLNF hitboxLook;
        KorVIXPanelToggleHitboxButton hitbox ("korVIXPanelToggleHitbox");
        hitbox.setLookAndFeel (&hitboxLook);
        hitbox.setBounds (16, 0, 128, 64);
        hitbox.setButtonText ({});
        hitbox.glowAmount = 0.5f;
        paintComponentAt (g, hitbox, 16, 0);
        // The look-and-feel is cleared after painting, so the button never keeps a pointer to it.
        hitbox.setLookAndFeel (nullptr);

        // The extra-controls panel's card with the phase-delay box in its place.
        InfoPanel extra;
        extra.setBounds (256, 72, 240, 344);
        MsDelayForPhaseControl box;
        // The phase-delay box is placed in the card's coordinates, so it is drawn at (380, 176) on
        // the canvas.
        box.setBounds (124, 104, 60, 32);
        box.valueMs = 1.25f;
        extra.addAndMakeVisible (box);
        paintComponentAt (g, extra, extra.getX(), extra.getY());

        // Hitbox glow steps on a light strip.
        g.setColour (juce::Colour (0xFFE6E7E8));
        // The strip covers x 520 to 700, to the right of the 512 px background.
        g.fillRect (520, 0, 180, 430);
        drawLabel (g, "hitbox glow 0 / .25 / .5 / 1", 528, 6, 170);

        const float glows[] = { 0.0f, 0.25f, 0.5f, 1.0f };
        // Four steps 80 px apart from y 26, so the last one spans y 266 to 330.
        int y = 26;
        for (const auto glow : glows)
        {
            KorVIXPanelToggleHitboxButton step ("korVIXPanelToggleHitbox");
            step.setLookAndFeel (&hitboxLook);
            step.setBounds (0, 0, 128, 64);
            step.glowAmount = glow;
            paintComponentAt (g, step, 540, y);
            step.setLookAndFeel (nullptr);
            y += 80;
        }
    } });
}

//==============================================================================
// Knobs, faders and level meters.

// A knob image with a pointer, so the rotation shows even where the embedded images are plain.
juce::Image makePointerKnobImage (int size, juce::Colour body, juce::Colour pointer)
{
    // The image starts fully transparent, so only the body circle and the pointer bar cover it.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto s = (float) size;
    g.setColour (body);
    g.fillEllipse (2.0f, 2.0f, s - 4.0f, s - 4.0f);
    g.setColour (pointer);
    // The bar is 8% of the size wide and 32% high, centred on the image and starting 8% below the
    // top. At size 160 that is x 73.6, y 12.8, 12.8 by 51.2 px, with a 6.4 px corner radius.
    g.fillRoundedRectangle (s * 0.5f - s * 0.04f, s * 0.08f, s * 0.08f, s * 0.32f, s * 0.04f);
    return image;
}

// Settles a meter on a level by ticking it on a made-up clock.
void settleMeter (SimpleVUMeter& meter, float level)
{
    // The made-up clock starts at 1000. Thirty updates 250 ms apart move it 7.5 s on, with the
    // source holding the same level throughout.
    juce::uint32 now = 1000;
    meter.setVisible (true);
    // The level is captured by value, and the second source always returns true.
    meter.setSources ([level] { return level; }, [] { return true; }, now);

    for (int i = 0; i < 30; ++i)
        meter.update (now += 250);
}

void addValueControls (GalleryRegistry& registry)
{
    // The colour is captured by value by the lambdas that fill with it, since they run after this
    // function has returned.
    const juce::Colour windowColour (0xFF285A78);   // the placeholder window background

    registry.push_back ({ "knobs_big", 760, 560, [windowColour] (juce::Graphics& g, int w, int h)
    {
        g.setColour (windowColour);
        g.fillRect (0, 0, w, h);

        // Three looks are compared: the default-constructed one, one built from the two pointer
        // images, and one given two empty images.
        PhatLookAndFeel embedded;
        PhatLookAndFeel marked (makePointerKnobImage (160, juce::Colour (0xFF3A3A3A), juce::Colour (0xFFF2F0E9)),
                                makePointerKnobImage (128, juce::Colour (0xFFE6E7E8), juce::Colour (0xFF2D2D2D)));
        PhatLookAndFeel noImages ({}, {});

        struct Row { const char* label; PhatLookAndFeel* look; const char* knobImage; };
        const Row rows[] = {
            { "embedded overdrive knob", &embedded, nullptr },
            { "embedded white knob (knob_image = tabrel_white)", &embedded, "tabrel_white" },
            { "pointer image: rotation 1.2 pi .. 2.8 pi", &marked, nullptr },
            { "pointer image, white", &marked, "tabrel_white" },
            { "no loadable image: V4 default knob", &noImages, nullptr },
        };
        // Five knobs per row, 96 px apart from x 12. Rows are 110 px apart from y 8, so the last
        // caption sits at 448 + 98 = 546, inside the 560 px canvas.
        const double proportions[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };

        int y = 8;
        for (const auto& row : rows)
        {
            g.setColour (juce::Colours::white);
            g.setFont (makeMediumFont (11.0f));
            g.drawText (row.label, 12, y, 500, 14, juce::Justification::centredLeft, false);

            int x = 12;
            for (const auto p : proportions)
            {
                InteractiveSlider knob;
                knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                knob.setRange (0.0, 1.0);
                knob.setValue (p, juce::dontSendNotification);
                knob.setLookAndFeel (row.look);
                knob.setBounds (0, 0, 80, 80);
                knob.setVisible (true);

                // The "knob_image" property is set only on rows that name an image. The other rows
                // keep the look's default knob.
                if (row.knobImage != nullptr)
                    knob.getProperties().set ("knob_image", row.knobImage);

                paintComponentAt (g, knob, x, y + 16);
                g.setColour (juce::Colour (0xFFBFD3E0));
                g.setFont (makeMediumFont (10.0f));
                // Each value is printed with two decimals, as in "0.25".
                g.drawText (juce::String (p, 2), x, y + 98, 80, 12, juce::Justification::centred, false);
                knob.setLookAndFeel (nullptr);
                x += 96;
            }

            y += 110;
        }

        // Value texts drawn over the knob once restored: "od" in Jost Black, "white" in Montserrat.
        g.setColour (juce::Colours::white);
        g.setFont (makeMediumFont (11.0f));
        g.drawText ("value text after restoreValueText", 500, 8, 250, 14, juce::Justification::centredLeft, false);

        // Each case gives the "knob_type" property, the value to show, an optional image and the
        // text colour.
        struct TextKnob { const char* type; double value; const char* image; juce::Colour colour; };
        const TextKnob texts[] = {
            { "od", 5.0, nullptr, juce::Colours::white },
            { "white", 120.0, "tabrel_white", juce::Colours::black },
            { "od", -0.01, nullptr, juce::Colours::white },   // -0.0 shown as 0.0
        };

        int ty = 30;
        for (const auto& t : texts)
        {
            InteractiveSlider knob;
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            // The range -10 to 200 holds all three values: 5, 120 and -0.01.
            knob.setRange (-10.0, 200.0);
            knob.setNumDecimalPlacesToDisplay (1);
            knob.setValue (t.value, juce::dontSendNotification);
            knob.setLookAndFeel (&marked);
            knob.getProperties().set ("knob_type", t.type);
            if (t.image != nullptr)
                knob.getProperties().set ("knob_image", t.image);
            knob.setColour (juce::Slider::textBoxTextColourId, t.colour);
            knob.setBounds (0, 0, 80, 80);
            knob.setVisible (true);
            // restoreValueText is called last, after the value, the properties and the text colour
            // have been set.
            knob.restoreValueText();
            paintComponentAt (g, knob, 560, ty);
            knob.setLookAndFeel (nullptr);
            ty += 96;
        }
    } });

    registry.push_back ({ "knobs_small", 760, 330, [] (juce::Graphics& g, int w, int h)
    {
        g.fillAll (juce::Colour (0xFF383838));
        juce::ignoreUnused (w, h);

        // Values below 0.5 read "OFF" and the rest are rounded to whole hertz, so 120.0 gives "120
        // Hz" and 0.4 gives "OFF".
        auto hpfText = [] (double hz) { return hz < 0.5 ? juce::String ("OFF") : juce::String (juce::roundToInt (hz)) + " Hz"; };

        struct SmallState
        {
            const char* label;
            const char* caption;
            double minimum, maximum, value;
            int percentMode;
            bool hzText;
            float valueAlpha;
        };

        // Each state sets the range and value, whether the value text is in hertz, and valueAlpha
        // for the overlay. percentMode is 1 for the mix knob and 0 otherwise.
        const SmallState states[] = {
            { "hpf at rest (off)", "hpf", 0.0, 1000.0, 0.0, 0, true, 0.0f },
            { "hpf dragged: OFF", "hpf", 0.0, 1000.0, 0.0, 0, true, 1.0f },
            { "hpf dragged: 120 Hz", "hpf", 0.0, 1000.0, 120.0, 0, true, 1.0f },
            { "mix at rest", "mix", 0.0, 100.0, 100.0, 1, false, 0.0f },
            { "mix dragged: 75%", "mix", 0.0, 100.0, 75.0, 1, false, 1.0f },
            { "mix cross-fade 0.5", "mix", 0.0, 100.0, 75.0, 1, false, 0.5f },
            { "lpf mid", "lpf", 0.0, 1.0, 0.5, 0, false, 0.0f },
            { "lpf fade 0.2", "lpf", 0.0, 1.0, 0.5, 0, false, 0.2f },
        };

        // Four columns 186 px apart and two rows 156 px apart.
        int index = 0;
        for (const auto& s : states)
        {
            const int x = 16 + (index % 4) * 186;
            const int y = 12 + (index / 4) * 156;

            InteractiveSlider knob;
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setRange (s.minimum, s.maximum);
            knob.setValue (s.value, juce::dontSendNotification);
            knob.setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
            knob.getProperties().set ("knob_type", "white");
            // Only the hpf states replace the slider's text function; the others keep the default.
            if (s.hzText)
                knob.textFromValueFunction = hpfText;
            knob.setBounds (0, 0, 64, 64);
            knob.setVisible (true);

            SmallKnobTextOverlay overlay;
            // The overlay keeps a plain pointer to the knob. It is declared after the knob, so it
            // is destroyed first and the pointer never outlives the knob.
            overlay.slider = &knob;
            overlay.caption = s.caption;
            overlay.percentMode = s.percentMode;
            overlay.valueAlpha = s.valueAlpha;
            overlay.setBounds (0, 0, 64, 16);
            overlay.setVisible (true);

            g.setColour (juce::Colour (0xFF9A9A9A));
            g.setFont (makeMediumFont (10.0f));
            g.drawText (s.label, x, y, 170, 14, juce::Justification::centredLeft, true);
            paintComponentAt (g, knob, x + 40, y + 28);
            // The 64 px knob ends at y + 92, so the overlay at y + 100 sits 8 px below it.
            paintComponentAt (g, overlay, x + 40, y + 100);
            knob.setLookAndFeel (nullptr);
            ++index;
        }
    } });

    registry.push_back ({ "faders", 760, 330, [windowColour] (juce::Graphics& g, int w, int h)
    {
        g.setColour (windowColour);
        g.fillRect (0, 0, w, h);

        struct FaderState
        {
            const char* label;
            double value;
            float meterLevel;
            bool showValue;
            float labelAlpha;
        };

        // Seven faders 106 px apart from x 10. The last fader's left edge is at 646 + 46 - 26 =
        // 666, so it ends at 726, inside the 760 px canvas.
        const FaderState states[] = {
            { "min, caption", -30.0, 0.0f, false, 1.0f },
            { "0 dB, meter .5", 0.0, 0.5f, false, 1.0f },
            { "max, meter 1", 30.0, 1.0f, false, 1.0f },
            { "held: value", 6.5, 0.8f, true, 1.0f },
            { "value fading .5", -12.0, 0.3f, true, 0.5f },
            { "caption fading in .3", 0.0, 0.15f, false, 0.3f },
            { "-0.00 shown as 0.00", -0.001, 0.62f, true, 1.0f },
        };

        int x = 10;
        for (const auto& s : states)
        {
            g.setColour (juce::Colour (0xFFBFD3E0));
            g.setFont (makeMediumFont (9.0f));
            g.drawFittedText (s.label, x, 4, 100, 24, juce::Justification::centredTop, 2);

            // As in the window: the meter 8 x 176, the fader centred on it and 14 px above it.
            SimpleVUMeter meter;
            meter.setBounds (0, 0, 8, 176);
            // The meter is settled before it is painted, so it shows its steady reading for
            // meterLevel.
            settleMeter (meter, s.meterLevel);

            IOVerticalSlider fader ("IN");
            fader.setRange (-30.0, 30.0, 0.01);
            fader.textFromValueFunction = [] (double v) { return juce::String (v, 2); };   // the gain parameters' text
            fader.setValue (s.value, juce::dontSendNotification);
            fader.setBounds (0, 0, 60, 266);
            fader.setThumbWidth (16);
            fader.setVisible (true);
            fader.showValue = s.showValue;
            fader.labelAlpha = s.labelAlpha;

            const int meterX = x + 46;
            const int meterY = 50;
            paintComponentAt (g, meter, meterX, meterY);
            // A fader 60 px wide centred on an 8 px meter starts 26 px to its left. With meterY 50
            // it starts at y 36, and its 266 px height ends at 302.
            paintComponentAt (g, fader, meterX - (60 - 8) / 2, meterY - 14);
            x += 106;
        }
    } });

    registry.push_back ({ "meters", 760, 224, [] (juce::Graphics& g, int w, int h)
    {
        g.fillAll (juce::Colour (0xFF1C1C1C));
        juce::ignoreUnused (w, h);

        g.setColour (juce::Colour (0xFF9A9A9A));
        g.setFont (makeMediumFont (10.0f));
        g.drawText ("settled levels (8 x 176 and 24 x 176)", 12, 4, 300, 14, juce::Justification::centredLeft, false);

        // Nine levels 44 px apart from x 12. The wide meter sits 12 px right of the narrow one,
        // and each level is printed with three decimals.
        const float levels[] = { 0.0f, 0.002f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.96f, 1.0f };
        int x = 12;
        for (const auto level : levels)
        {
            SimpleVUMeter narrow, wide;
            narrow.setBounds (0, 0, 8, 176);
            wide.setBounds (0, 0, 24, 176);
            settleMeter (narrow, level);
            settleMeter (wide, level);
            paintComponentAt (g, narrow, x, 24);
            paintComponentAt (g, wide, x + 12, 24);
            g.setColour (juce::Colour (0xFF9A9A9A));
            g.drawText (juce::String (level, 3), x - 4, 204, 48, 12, juce::Justification::centred, false);
            x += 44;
        }

        // Ballistics: a step to 1 at 16 ms ticks, then silence; one bar per tick.
        g.drawText ("step 0 -> 1 then 0, 16 ms ticks (rise, hold, fall)", 420, 4, 330, 14, juce::Justification::centredLeft, false);
        SimpleVUMeter meter;
        meter.setBounds (0, 0, 6, 176);
        meter.setVisible (true);
        float level = 1.0f;
        juce::uint32 now = 1000;
        // The level is captured by reference, so setting it to 0 at tick 12 changes what the next
        // update reads.
        meter.setSources ([&level] { return level; }, [] { return true; }, now);

        int bx = 420;
        // Forty bars 8 px apart from x 420 end at 738. The first 12 ticks, 192 ms, read 1, and the
        // other 28 read silence.
        for (int tick = 0; tick < 40; ++tick)
        {
            if (tick == 12)
                level = 0.0f;

            // The clock advances and the meter updates before each paint, so every bar shows the
            // state after its tick.
            meter.update (now += 16);
            paintComponentAt (g, meter, bx, 24);
            bx += 8;
        }
    } });
}

//==============================================================================
// The embedded dialogs, each on its darkening host over the window's background picture, as the
// editor shows them.
void paintDialogOverWindow (juce::Graphics& g, std::unique_ptr<KorDialog::KorModalContent> content,
                            const std::function<void (KorDialog::KorModalContent&)>& prepare = {},
                            juce::Component* (*focusTarget) (KorDialog::KorModalContent&) = nullptr)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize);
    // The background is stretched over 512 x 528. This path draws it without first checking that
    // it is valid.
    g.drawImage (background, juce::Rectangle<float> (0.0f, 0.0f, 512.0f, 528.0f), juce::RectanglePlacement::fillDestination);

    // The raw pointer is taken before the move, because content is empty afterwards; the host owns
    // the card from then on.
    auto* card = content.get();
    KorDialog::EmbeddedDialogHost host (std::move (content), nullptr);
    // The host paints with the card's own lookAndFeel member, which is cleared again at the end
    // while the card is still alive.
    host.setLookAndFeel (&card->lookAndFeel);
    host.setBounds (0, 0, 512, 528);

    // Keyboard focus needs a window on a display (Xvfb will do); without one the focus look is
    // simply left out.
    juce::Component window;
    // The window only gives the host a parent that can go on the desktop. The picture paints the
    // host at (0, 0), so the window's position never shows.
    window.setBounds (40, 40, 512, 528);
    window.addAndMakeVisible (host);

    // The window is put on the desktop only when a focus target is given and a primary display
    // exists. The other dialogs skip it.
    if (focusTarget != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        // Pending window messages get 50 ms to be handled before focus is requested.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        focusTarget (*card)->grabKeyboardFocus();
    }

    // prepare runs after the focus grab, so the state it sets is the state that gets painted.
    if (prepare)
        prepare (*card);

    paintComponentAt (g, host, 0, 0);

    // The window is removed only if it was added above.
    if (window.isOnDesktop())
        window.removeFromDesktop();

    host.setLookAndFeel (nullptr);
}

void addDialogs (GalleryRegistry& registry)
{
    registry.push_back ({ "dialog_confirm", 512, 528, [] (juce::Graphics& g, int, int)
    {
        // No prepare and no focus target, so this dialog paints at rest without a window on the
        // desktop.
        paintDialogOverWindow (g, std::make_unique<KorDialog::ConfirmContent> (
            "Delete Preset", "Are you sure you want to permanently delete\n\"Crunchy Vox\"?", "Delete", "Cancel"));
    } });

    registry.push_back ({ "dialog_confirm_ok_hover", 512, 528, [] (juce::Graphics& g, int, int)
    {
        paintDialogOverWindow (g, std::make_unique<KorDialog::ConfirmContent> (
            "Invalid Name", "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.",
            "OK", ""),
            [] (KorDialog::KorModalContent& card)
            {
                // The reference form of dynamic_cast throws std::bad_cast on a mismatch. The card
                // here is always the ConfirmContent built above.
                auto& ok = dynamic_cast<KorDialog::ConfirmContent&> (card).confirmButton;
                ok.hoverAmount = 1.0f;
            });
    } });

    registry.push_back ({ "dialog_preset_name", 512, 528, [] (juce::Graphics& g, int, int)
    {
        // As it opens: the suggested name selected, ready to be typed over.
        paintDialogOverWindow (g, KorDialog::makePresetNameContent ("Save Preset", "Enter a name for the new preset",
                                                                    "Crunchy Vox"),
            [] (KorDialog::KorModalContent& card)
            {
                auto& field = dynamic_cast<KorDialog::PresetNameContent&> (card).textField;
                // The range 0 to the text's length selects the whole suggested name.
                field.setHighlightedRegion ({ 0, field.getText().length() });
            },
            [] (KorDialog::KorModalContent& card) -> juce::Component*
            {
                // Giving a focus target makes paintDialogOverWindow put the window on the desktop
                // before painting.
                return &dynamic_cast<KorDialog::PresetNameContent&> (card).textField;
            });
    } });
}

//==============================================================================
// The preset browser over the window, where the editor opens it (top-left corner at 54, 55).
void paintPresetBrowser (juce::Graphics& g, const juce::StringArray& listedNames, const juce::String& currentName,
                         KorDialog::PresetCalloutContent::FolderStates folderStates, bool canDelete, int hoverRow)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize);

    if (background.isValid())
        g.drawImage (background, 0, 0, 512, 528, 0, 0, 1024, 1056);

    // The names take the editor model's whole path: makePresetList, then groupPresetList, then
    // makePresetBrowserRows. The address of folderStates stays valid, because the parameter
    // outlives content.
    KorDialog::PresetCalloutContent content (makePresetBrowserRows (groupPresetList (makePresetList (listedNames)), currentName),
                                  nullptr, nullptr, nullptr, canDelete, &folderStates, nullptr);
    // The width is fixed at 406 and the height is whatever the content already had.
    content.setSize (406, content.getHeight());
    content.list.hoverRow = hoverRow;

    paintComponentAt (g, content, 54, 55);
}

juce::StringArray freshInstallPresetNames()
{
    juce::StringArray names;

    // Everything from the last ".kor" on is dropped from each manifest target path, so
    // "Factory/Default.kor" becomes "Factory/Default".
    for (const auto& shipped : makeShippedPresetManifest())
        names.add (shipped.targetPath.upToLastOccurrenceOf (".kor", false, false));

    return names;
}

void addPresetBrowser (GalleryRegistry& registry)
{
    // A fresh install: the ten factory presets, "Default" current, the mouse over a preset.
    registry.push_back ({ "preset_browser_fresh_install", 512, 528, [] (juce::Graphics& g, int, int)
    {
        paintPresetBrowser (g, freshInstallPresetNames(), "Factory/Default", {}, false, 4);
    } });

    // "Factory" folded, a user folder and loose presets, a user preset current (delete enabled),
    // the mouse over "Save Preset".
    registry.push_back ({ "preset_browser_folded", 512, 528, [] (juce::Graphics& g, int, int)
    {
        auto names = freshInstallPresetNames();
        // "Lead 2" and "Lead 10" show the natural order, the long name shows how a row handles
        // text that does not fit, and "Old Lead" has no folder.
        names.addArray ({ "User/Crunch Rhythm", "User/Lead 2", "User/Lead 10", "User/A Very Long Preset Name That Does Not Fit The Row",
                          "Old Lead" });
        // The states map {"Factory", false} closes the Factory folder, and hover row 9 indexes the
        // rows built from this list.
        paintPresetBrowser (g, names, "User/Lead 2", { { "Factory", false } }, true, 9);
    } });
}

//==============================================================================
// The A/B state menu over the window, where the editor opens it under "B" (paste enabled) and
// under "A" in a fresh process (paste disabled), the mouse over a row.
void paintStateMenu (juce::Graphics& g, const juce::String& header, bool pasteEnabled, int hoverRow, juce::Point<int> at)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::TABREL_BG_png, BinaryData::TABREL_BG_pngSize);

    if (background.isValid())
        g.drawImage (background, 0, 0, 512, 528, 0, 0, 1024, 1056);

    // The menu is built with empty callbacks, since nothing is clicked.
    KorStateMenu menu (header, pasteEnabled, {}, {}, {}, {}, {});
    menu.setSize (KorStateMenu::menuWidth, KorStateMenu::menuHeight);

    // hoverRow indexes header, copy, paste and reset in that order. Any value outside 0..3 leaves
    // every row at rest.
    BarButton* rows[] { &menu.headerButton, &menu.copyButton, &menu.pasteButton, &menu.resetButton };
    if (hoverRow >= 0 && hoverRow < 4)
    {
        rows[hoverRow]->hoverAmount = 1.0f;
        rows[hoverRow]->hoverTo = 1.0f;
    }

    paintComponentAt (g, menu, at.x, at.y);
}

void addStateMenu (GalleryRegistry& registry)
{
    registry.push_back ({ "state_menu_b", 512, 528, [] (juce::Graphics& g, int, int)
    {
        // The "B" menu hovers row 2, paste. The "A" menu below hovers row 0, the header, and opens
        // 13 px further left.
        paintStateMenu (g, "Copy B to A", true, 2, { 336, 53 });
    } });

    registry.push_back ({ "state_menu_a_fresh_process", 512, 528, [] (juce::Graphics& g, int, int)
    {
        paintStateMenu (g, "Copy A to B", false, 0, { 323, 53 });
    } });
}

GalleryRegistry buildRegistry()
{
    // The order of these calls is the order the PNGs are written and their paths printed. Items
    // must have distinct names, or a later one overwrites an earlier file.
    GalleryRegistry registry;
    addLookFoundation (registry);
    addPanelComponents (registry);
    addValueControls (registry);
    addPresetBrowser (registry);
    addStateMenu (registry);
    addDialogs (registry);
    return registry;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because FileOutputStream appends to an existing file instead
    // of replacing it.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    // The return value is false when the PNG cannot be encoded into the stream, and main counts
    // that as a failure.
    return png.writeImageToStream (image, stream);
}
}

int main (int argc, char** argv)
{
    // A missing argument exits with 2, which keeps it apart from the 1 returned for write
    // failures.
    if (argc < 2)
    {
        std::cerr << "usage: miravone_gallery <output folder>\n";
        return 2;
    }

    // The dialog pictures open a window for the keyboard focus; JUCE's X11 layer wants an
    // application object for that.
    juce::JUCEApplicationBase::createInstance = &host::QuietApplication::create;
    juce::ScopedJuceInitialiser_GUI gui;

    // A relative argument is resolved from the working directory, and an absolute one is used as
    // it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));

    // createDirectory also succeeds when the folder already exists, so reruns write into the same
    // place.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int failures = 0;

    for (const auto& item : buildRegistry())
    {
        // The image starts cleared and is then filled with canvasColour, so every item begins on
        // the same grey.
        juce::Image image (juce::Image::ARGB, item.width, item.height, true);

        {
            // The Graphics context is scoped so that it is released before the image is written
            // out.
            juce::Graphics g (image);
            g.fillAll (canvasColour);
            item.paint (g, item.width, item.height);
        }

        const auto file = folder.getChildFile (item.name + ".png");

        if (writePng (image, file))
        {
            std::cout << file.getFullPathName() << "\n";
        }
        else
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }

    // A failed file does not stop the loop: every item is still attempted, and the exit code is 1
    // if any of them failed.
    return failures == 0 ? 0 : 1;
}
