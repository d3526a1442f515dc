/*
 * Checks the dialog cards built from ConfirmContent, TextInputContent and makePresetNameContent.
 * It covers where each child lands, what text and styling it shows, how Return is handled, and how
 * KorDialog::LookAndFeel and the card paint. The factory functions build fresh cards at their own
 * sizes, and partsOf gives each card's children fixed names. Table-driven tests look up those
 * names and compare bounds, texts, visibility and parents against exact integers, so a changed
 * margin, gap or button size in the layout shows up here. The focus-outline test puts two editors
 * in a real desktop window, because keyboard focus needs a peer.
 */
#include <gtest/gtest.h>

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/PanelStyle.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/dialogs/TextInputContent.h"
#include "tests/ui/ImageTestSupport.h"
#include "tests/ui/dialogs/DialogTestSupport.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace KorDialog;

namespace
{
using Parts = std::map<juce::String, juce::Component*>;

// The named children of either kind of card.
Parts partsOf (KorModalContent& content)
{
    // The two casts decide the card's kind. A card of neither kind gets an empty map, so
    // operator[] on it yields a null pointer for every name.
    if (auto* c = dynamic_cast<ConfirmContent*> (&content))
        return { { "prefix", &c->prefixLabel }, { "title", &c->titleLabel }, { "message", &c->messageLabel },
                 { "confirm", &c->confirmButton }, { "cancel", &c->cancelButton } };

    // Preset-name cards land here too, which is how their field and buttons get names in the
    // layout and text tests.
    if (auto* t = dynamic_cast<TextInputContent*> (&content))
        return { { "prefix", &t->prefixLabel }, { "title", &t->titleLabel }, { "message", &t->messageLabel },
                 { "field", &t->textField }, { "paste", &t->pasteButton }, { "primary", &t->primaryButton },
                 { "cancel", &t->cancelButton } };

    return {};
}

std::unique_ptr<KorModalContent> confirmWithCancel()
{
    // Arguments are title, message, confirm text and cancel text. The text tests show both button
    // texts upper-cased.
    return std::make_unique<ConfirmContent> ("Delete Preset", "Are you sure?", "Delete", "Cancel");
}

std::unique_ptr<KorModalContent> confirmAlone()
{
    // An empty cancel text hides the cancel button, and the confirm button is then centred alone.
    return std::make_unique<ConfirmContent> ("Invalid Name", "Not valid.", "OK", "");
}

std::unique_ptr<KorModalContent> singleLineInput()
{
    // The last argument chooses a single-line field. False gives the multi-line field together
    // with its paste button.
    return std::make_unique<TextInputContent> ("Title", "Message", "text", true);
}

std::unique_ptr<KorModalContent> multiLineInput()
{
    return std::make_unique<TextInputContent> ("Title", "Message", "text", false);
}

std::unique_ptr<KorModalContent> presetName()
{
    // Title, prompt and the name the field starts with. This card comes out 480 x 192 on its own.
    return makePresetNameContent ("Save Preset", "Enter a name for the new preset", "Crunch");
}

// One layout expectation per card. headerHeight is the card's header band, from which the test
// derives the prefix and title rows itself, so expected lists only the other parts.
struct LayoutCase
{
    const char* name;
    std::unique_ptr<KorModalContent> (*make)();
    // With width 0 the card keeps the size its constructor gave it, and height is ignored.
    int width, height;      // 0: the card's own size
    int headerHeight;
    std::vector<std::pair<const char*, juce::Rectangle<int>>> expected;
};

// Buttons are 128 x 32 with a 20 px gap, centred and 22 px above the bottom: two buttons span 276,
// so x = (480 - 276) / 2 = 102 and y = 180 - 22 - 32 = 126; three span 424, so x = 28. The message
// starts 6 below the header (40 + 6 = 46), inset 14 per side on confirm cards (452) and 12 on
// inputs (456). Making a name card 208 taller moves its prompt and field down by half that, 53 to
// 157. Heights clamp at 0 while the buttons keep their offset from the bottom, e.g. y = 30 - 54 =
// -24.
const LayoutCase layoutCases[] = {
    { "confirm 480 x 180", confirmWithCancel, 0, 0, 40,
      { { "message", { 14, 46, 452, 68 } }, { "confirm", { 102, 126, 128, 32 } }, { "cancel", { 250, 126, 128, 32 } } } },
    { "confirm alone", confirmAlone, 0, 0, 40,
      { { "message", { 14, 46, 452, 68 } }, { "confirm", { 176, 126, 128, 32 } } } },
    { "single-line input 480 x 384", singleLineInput, 0, 0, 48,
      { { "message", { 12, 54, 456, 28 } }, { "field", { 24, 88, 432, 32 } },
        { "primary", { 102, 330, 128, 32 } }, { "cancel", { 250, 330, 128, 32 } } } },
    { "multi-line input 480 x 384", multiLineInput, 0, 0, 48,
      { { "message", { 12, 54, 456, 28 } }, { "field", { 24, 94, 432, 212 } }, { "paste", { 28, 330, 128, 32 } },
        { "primary", { 176, 330, 128, 32 } }, { "cancel", { 324, 330, 128, 32 } } } },
    { "preset name 480 x 192", presetName, 0, 0, 48,
      { { "message", { 12, 53, 456, 16 } }, { "field", { 24, 75, 432, 32 } },
        { "primary", { 102, 138, 128, 32 } }, { "cancel", { 250, 138, 128, 32 } } } },
    { "preset name 480 x 400: prompt and field centred above the buttons", presetName, 480, 400, 48,
      { { "message", { 12, 157, 456, 16 } }, { "field", { 24, 179, 432, 32 } },
        { "primary", { 102, 346, 128, 32 } }, { "cancel", { 250, 346, 128, 32 } } } },
    { "confirm 60 x 30: sizes clamp at 0, the row stays centred", confirmWithCancel, 60, 30, 30,
      { { "message", { 14, 36, 32, 0 } }, { "confirm", { -108, -24, 128, 32 } }, { "cancel", { 40, -24, 128, 32 } } } },
    { "single-line input 480 x 60: no room for message or field", singleLineInput, 480, 60, 48,
      { { "message", { 12, 54, 456, 0 } }, { "field", { 24, 60, 432, 0 } },
        { "primary", { 102, 6, 128, 32 } }, { "cancel", { 250, 6, 128, 32 } } } },
};

// The header prefix width, measured with the same text and 16-point bold font the card uses, so no
// font-dependent number is hard-coded in the tests.
int prefixTextWidth()
{
    return measureTextWidth ("korVIX  |", makeBoldFont (16.0f));
}
}

TEST (DialogContentLayout, EveryCardPlacesItsPartsExactly)
{
    const int p = prefixTextWidth();

    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (c.name);
        auto content = c.make();

        if (c.width > 0)
            content->setSize (c.width, c.height);

        auto parts = partsOf (*content);
        const int w = content->getWidth();
        // The prefix gets its measured width, but never more than the header row (card width less
        // 12 per side). The title takes whatever remains, down to zero.
        const int prefixWidth = juce::jmin (w - 24, p);

        // Both header labels sit 6 px inside the header band at top and bottom, e.g. 40 - 12 = 28
        // high on a confirm card.
        EXPECT_EQ (parts["prefix"]->getBounds(), juce::Rectangle<int> (12, 6, prefixWidth, c.headerHeight - 12));
        EXPECT_EQ (parts["title"]->getBounds(),
                   juce::Rectangle<int> (12 + prefixWidth, 6, w - 24 - prefixWidth, c.headerHeight - 12));

        // Only the parts listed for a case are compared; the others are left unchecked.
        for (const auto& [part, bounds] : c.expected)
            EXPECT_EQ (parts[part]->getBounds(), bounds) << part;
    }
}

TEST (DialogContentLayout, CardsHaveTheirOwnSizes)
{
    // These are the sizes the layout cases with width 0 depend on.
    EXPECT_EQ (confirmWithCancel()->getBounds(), juce::Rectangle<int> (0, 0, 480, 180));
    EXPECT_EQ (singleLineInput()->getBounds(), juce::Rectangle<int> (0, 0, 480, 384));
    EXPECT_EQ (presetName()->getBounds(), juce::Rectangle<int> (0, 0, 480, 192));
}

TEST (DialogContentLayout, APrefixWiderThanTheHeaderRowIsCutAndLeavesTheTitleNothing)
{
    auto content = confirmWithCancel();
    // A width of 70 leaves a header row of 70 - 24 = 46, narrower than the prefix. The prefix is
    // therefore cut to 46, and the title starts at 12 + 46 = 58 with no width.
    content->setSize (70, 180);
    auto parts = partsOf (*content);

    // Guards the premise: if the font measured 46 or less, the expected bounds below would no
    // longer follow from the cut.
    ASSERT_GT (prefixTextWidth(), 46);
    EXPECT_EQ (parts["prefix"]->getBounds(), juce::Rectangle<int> (12, 6, 46, 28));
    EXPECT_EQ (parts["title"]->getBounds(), juce::Rectangle<int> (58, 6, 0, 28));
}

TEST (DialogContentLayout, PrefixWidthIsTheCeilingOfTheLaidOutGlyphs)
{
    const auto font = makeBoldFont (16.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "korVIX  |", 0.0f, 0.0f);
    // Start 0 with count -1 takes every glyph, and false leaves whitespace out of the box.
    // measureTextWidth must round this width up.
    const auto width = glyphs.getBoundingBox (0, -1, false).getWidth();

    EXPECT_EQ (prefixTextWidth(), (int) std::ceil (width));
    EXPECT_GT (prefixTextWidth(), 40);
    // Text with no visible glyphs, empty or all spaces, measures 0.
    EXPECT_EQ (measureTextWidth ({}, font), 0);
    EXPECT_EQ (measureTextWidth ("   ", font), 0);
    // Whitespace at the end adds nothing.
    EXPECT_EQ (measureTextWidth ("korVIX  |   ", font), prefixTextWidth());
}

namespace
{
// texts pairs a part name with the text it should show. hidden names the parts that must be
// invisible; every other part of the card must be visible.
struct TextCase
{
    const char* name;
    std::unique_ptr<KorModalContent> (*make)();
    std::vector<std::pair<const char*, const char*>> texts;   // label text or button text
    std::vector<const char*> hidden;
};

// With both button texts empty, the confirm button falls back to OK and the cancel button is
// hidden.
std::unique_ptr<KorModalContent> confirmEmptyTexts()
{
    return std::make_unique<ConfirmContent> ("Title", "Message", "", "");
}

std::unique_ptr<KorModalContent> confirmOwnCancel()
{
    // The mixed-case cancel text checks that upper-casing applies to the cancel button too. The
    // quotes in the message pass through unchanged.
    return std::make_unique<ConfirmContent> ("Overwrite Preset", "\"Crunch\" already exists. Overwrite it?",
                                             "OVERWRITE", "keep it");
}

// Button texts come out upper-cased ("Delete" shows as DELETE), while labels keep their case. The
// preset-name card labels its primary button SAVE and hides the paste button; the multi-line input
// shows its paste button.
const TextCase textCases[] = {
    { "confirm, mixed-case buttons", confirmWithCancel,
      { { "prefix", "korVIX  |" }, { "title", "Delete Preset" }, { "message", "Are you sure?" },
        { "confirm", "DELETE" }, { "cancel", "CANCEL" } }, {} },
    { "confirm, empty cancel text", confirmAlone,
      { { "title", "Invalid Name" }, { "message", "Not valid." }, { "confirm", "OK" } }, { "cancel" } },
    { "confirm, both texts empty", confirmEmptyTexts, { { "confirm", "OK" } }, { "cancel" } },
    { "confirm, own cancel text", confirmOwnCancel,
      { { "message", "\"Crunch\" already exists. Overwrite it?" }, { "confirm", "OVERWRITE" }, { "cancel", "KEEP IT" } }, {} },
    { "preset name", presetName,
      { { "prefix", "korVIX  |" }, { "title", "Save Preset" }, { "message", "Enter a name for the new preset" },
        { "field", "Crunch" }, { "primary", "SAVE" }, { "cancel", "CANCEL" } }, { "paste" } },
    { "multi-line input shows its paste button", multiLineInput, { { "cancel", "CANCEL" } }, {} },
};

// Reads what a part displays, whichever of the three control kinds it is. Any other component
// yields an empty string.
juce::String shownText (juce::Component* part)
{
    if (auto* label = dynamic_cast<juce::Label*> (part))
        return label->getText();
    if (auto* button = dynamic_cast<juce::Button*> (part))
        return button->getButtonText();
    if (auto* field = dynamic_cast<juce::TextEditor*> (part))
        return field->getText();
    return {};
}
}

TEST (DialogContentText, LabelsButtonsAndFieldShowTheirTexts)
{
    for (const auto& c : textCases)
    {
        SCOPED_TRACE (c.name);
        auto content = c.make();
        auto parts = partsOf (*content);

        // Expected texts are read as UTF-8, so the comparison goes by characters rather than raw
        // bytes.
        for (const auto& [part, text] : c.texts)
            EXPECT_EQ (shownText (parts[part]), juce::String (juce::CharPointer_UTF8 (text))) << part;

        for (const auto& [name, part] : parts)
        {
            // name is rebound through an init-capture because a structured binding cannot be
            // captured directly before C++20. A part must be hidden exactly when its name is in
            // the hidden list.
            const bool shouldHide = std::find_if (c.hidden.begin(), c.hidden.end(),
                                                  [&name = name] (const char* h) { return name == h; }) != c.hidden.end();
            EXPECT_EQ (part->isVisible(), ! shouldHide) << name;
            // Every part is a direct child of the card, not nested inside an inner component.
            EXPECT_EQ (part->getParentComponent(), content.get()) << name;
        }
    }
}

TEST (DialogContentText, LabelFontsColoursAndJustification)
{
    struct Expected
    {
        const char* part;
        juce::Typeface::Ptr (*typeface)();
        float height;
        juce::uint32 colour;
        int justification;
    };

    // The same three label styles are checked on a confirm card, a single-line input and a
    // preset-name card.
    const Expected confirmLabels[] = {
        { "prefix", getMontserratBoldTypeface, 16.0f, 0xFFF2F0E9, juce::Justification::centredLeft },
        { "title", getMontserratMediumTypeface, 16.0f, 0xFFF2F0E9, juce::Justification::centredLeft },
        { "message", getMontserratMediumTypeface, 16.0f, 0xFFFFFFFF, juce::Justification::centred },
    };

    for (auto make : { confirmWithCancel, singleLineInput, presetName })
    {
        auto content = make();
        auto parts = partsOf (*content);
        const bool isPresetName = dynamic_cast<PresetNameContent*> (content.get()) != nullptr;

        for (const auto& e : confirmLabels)
        {
            SCOPED_TRACE (juce::String (e.part) + (isPresetName ? " (name dialog)" : ""));
            auto* label = dynamic_cast<juce::Label*> (parts[e.part]);
            ASSERT_NE (label, nullptr);

            // The name dialog's prompt is one point smaller.
            const float height = (isPresetName && juce::String (e.part) == "message") ? 15.0f : e.height;

            // Comparing typeface pointers checks that the label uses the embedded typeface object
            // itself, not just a font with the same name.
            EXPECT_EQ (label->getFont().getTypefacePtr().get(), e.typeface().get());
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), height);
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (e.colour));
            EXPECT_EQ (label->getJustificationType().getFlags(), e.justification);
        }
    }
}

TEST (DialogContentText, EveryButtonIsAnAccentButtonWithLightText)
{
    for (auto make : { confirmWithCancel, singleLineInput, multiLineInput, presetName })
    {
        auto content = make();

        // Only parts that are BarButtons are checked, so the labels and the field pass through
        // this loop untouched.
        for (const auto& [name, part] : partsOf (*content))
            if (auto* button = dynamic_cast<BarButton*> (part))
            {
                SCOPED_TRACE (name);
                EXPECT_FALSE (button->drawOutline);
                EXPECT_TRUE (button->lightText);
                EXPECT_TRUE (button->accentStyle);
                EXPECT_TRUE (button->roleColouring);
                EXPECT_FLOAT_EQ (button->font.getHeight(), 16.0f);
                EXPECT_EQ (button->font.getTypefacePtr().get(), getMontserratMediumTypeface().get());
            }
    }
}

TEST (DialogContentText, TextFieldSetUp)
{
    struct ColourCase { int id; juce::uint32 argb; };
    const ColourCase colours[] = {
        { juce::TextEditor::backgroundColourId, 0xFF2D2D2D },
        { juce::TextEditor::textColourId, 0xFFFFFFFF },
        { juce::TextEditor::highlightedTextColourId, 0xFFFFFFFF },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x42D368AC },
        { juce::CaretComponent::caretColourId, 0xFFD368AC },
        { juce::ScrollBar::thumbColourId, 0x80FFFFFF },
        { juce::ScrollBar::trackColourId, 0xFF383838 },
    };

    // Both field modes must carry the same colours and font; only the multi-line flags differ
    // between them.
    for (const bool single : { true, false })
    {
        SCOPED_TRACE (single ? "single-line" : "multi-line");
        TextInputContent content ("Title", "Message", "initial", single);
        auto& field = content.textField;

        for (const auto& c : colours)
        {
            // isColourSpecified shows that the field has each colour set on itself, rather than
            // taking it from a look and feel.
            EXPECT_TRUE (field.isColourSpecified (c.id)) << juce::String::toHexString (c.id);
            EXPECT_EQ (field.findColour (c.id), juce::Colour (c.argb)) << juce::String::toHexString (c.id);
        }

        EXPECT_EQ (field.isMultiLine(), ! single);
        EXPECT_EQ (field.getReturnKeyStartsNewLine(), ! single);
        EXPECT_EQ (field.getJustificationType().getFlags(), juce::Justification::centred);
        EXPECT_TRUE (field.isPopupMenuEnabled());
        EXPECT_FLOAT_EQ (field.getFont().getHeight(), 16.0f);
        EXPECT_EQ (field.getText(), "initial");
        EXPECT_EQ (field.getName(), juce::String());
        // A zero password character means typed text is shown as typed.
        EXPECT_EQ (field.getPasswordCharacter(), (juce::juce_wchar) 0);
    }
}

TEST (DialogContentKeys, ReturnConfirmsEveryCardExceptAMultiLineInput)
{
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);

    EXPECT_TRUE (confirmWithCancel()->acceptsReturnKey (returnKey));
    EXPECT_TRUE (presetName()->acceptsReturnKey (returnKey));
    EXPECT_TRUE (singleLineInput()->acceptsReturnKey (returnKey));
    EXPECT_FALSE (multiLineInput()->acceptsReturnKey (returnKey));

    // A bare KorModalContent accepts Return. Of these cards, only the multi-line input refuses it.
    KorModalContent plain;
    EXPECT_TRUE (plain.acceptsReturnKey (returnKey));
}

TEST (DialogContentKeys, ReturnInTheFieldSubmitsASingleLineAndBreaksAMultiLine)
{
    struct Case
    {
        const char* name;
        bool singleLine;
        bool wireSubmit;
        int expectedSubmits;
        const char* expectedText;
    };

    const Case cases[] = {
        { "single-line, wired", true, true, 1, "name" },
        { "single-line, nothing wired", true, false, 0, "name" },
        { "multi-line", false, true, 0, "name\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Caret position 4 sits after the last letter of "name", so a multi-line field's new line
        // lands at the end, giving "name\n".
        TextInputContent content ("Title", "Message", "name", c.singleLine);
        int submits = 0;

        // A single-line field with no onSubmit still takes Return, and its text stays as it was.
        if (c.wireSubmit)
            content.onSubmit = [&submits] { ++submits; };

        content.textField.setCaretPosition (4);
        content.textField.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_EQ (submits, c.expectedSubmits);
        EXPECT_EQ (content.textField.getText(), c.expectedText);
    }
}

TEST (DialogContentLook, CardIsTheShadowedPanelWithTheSmallerCorner)
{
    auto content = confirmWithCancel();
    const auto bounds = content->getLocalBounds();

    // Paints into a transparent image of the card's size, so the card and a reference panel can be
    // compared pixel for pixel.
    auto paintWith = [&bounds] (const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        paint (g);
        return image;
    };

    // The reference painter is the default panel style with only its corner radius replaced.
    auto panel = [&bounds] (float radius)
    {
        return [&bounds, radius] (juce::Graphics& g)
        {
            auto style = PanelStyle::makeDefault();
            style.cornerRadius = radius;
            drawPanel (g, bounds.toFloat(), style);
        };
    };

    const auto card = paintWith ([&content] (juce::Graphics& g) { content->paint (g); });
    // The card equals the default panel at radius 12 and differs from the panel at the default
    // radius. Its paint therefore departs from a plain panel only in that corner.
    EXPECT_TRUE (image_tests::sameImage (card, paintWith (panel (12.0f))));
    EXPECT_FALSE (image_tests::sameImage (card, paintWith (panel (PanelStyle::makeDefault().cornerRadius))));
    EXPECT_FALSE (content->isOpaque());
}

TEST (DialogContentLook, DialogLookAndFeelColoursAndBlankWindowParts)
{
    KorDialog::LookAndFeel look;
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFF4C4C4C));

    // Typefaces come from the embedded set.
    EXPECT_EQ (look.getTypefaceForFont (makeBoldFont (16.0f)).get(), getMontserratBoldTypeface().get());

    juce::Image image (juce::Image::ARGB, 60, 40, true);
    // The window is needed only as an argument to the drawing calls; it is never put on the
    // desktop.
    juce::DocumentWindow window ("w", juce::Colours::red, juce::DocumentWindow::allButtons, false);
    {
        juce::Graphics g (image);
        look.drawResizableWindowBorder (g, 60, 40, { 4, 4, 4, 4 }, window);
        look.drawDocumentWindowTitleBar (window, g, 60, 40, 0, 60, nullptr, true);
    }
    // The look and feel leaves both the window border and the title bar blank: no pixel is drawn.
    EXPECT_TRUE (image_tests::inkBounds (image).isEmpty());
}

TEST (DialogContentLook, FieldBackgroundIsARoundedFillInTheFieldColour)
{
    KorDialog::LookAndFeel look;
    juce::TextEditor field;
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2D));

    juce::Image image (juce::Image::ARGB, 200, 32, true);
    {
        juce::Graphics g (image);
        look.fillTextEditorBackground (g, 200, 32, field);
    }

    // The centre carries the field colour and the extreme corners stay transparent, because the
    // fill is rounded. At x = 12 the top row is already solid, so the rounding ends before that
    // point.
    EXPECT_EQ (image.getPixelAt (100, 16), juce::Colour (0xFF2D2D2D));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (199, 31).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (12, 0), juce::Colour (0xFF2D2D2D));
}

TEST (DialogContentLook, FieldOutlineShowsOnlyWhileTheFieldHasTheFocus)
{
    // A desktop window gives the two editors a peer; without one, neither could hold keyboard
    // focus.
    dialog_test::HostWindow window;
    // This second editor exists only to take the focus away from field.
    juce::TextEditor other;
    juce::TextEditor field;
    window.setBounds (0, 0, 300, 100);
    field.setBounds (10, 10, 200, 32);
    other.setBounds (10, 50, 200, 32);
    window.addAndMakeVisible (field);
    window.addAndMakeVisible (other);
    window.addToDesktop (0);
    window.setVisible (true);

    KorDialog::LookAndFeel look;

    auto outline = [&look, &field]
    {
        juce::Image image (juce::Image::ARGB, 200, 32, true);
        juce::Graphics g (image);
        look.drawTextEditorOutline (g, 200, 32, field);
        return image;
    };

    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (true));
    {
        // The outline is drawn at the field's size while the field holds the focus.
        const auto ring = outline();
        // White along the edges, clear inside and in the rounded corners.
        for (const auto p : { juce::Point<int> (100, 0), juce::Point<int> (100, 31), juce::Point<int> (0, 16), juce::Point<int> (199, 16) })
        {
            EXPECT_GT (ring.getPixelAt (p.x, p.y).getAlpha(), 200) << p.toString();
            EXPECT_GT (ring.getPixelAt (p.x, p.y).getBrightness(), 0.95f) << p.toString();
        }

        for (const auto p : { juce::Point<int> (100, 16), juce::Point<int> (0, 0), juce::Point<int> (199, 31) })
            EXPECT_EQ (ring.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
    }

    // Once the focus moves away, the same call must draw nothing at all.
    other.grabKeyboardFocus();
    ASSERT_FALSE (field.hasKeyboardFocus (true));
    EXPECT_TRUE (image_tests::inkBounds (outline()).isEmpty());

    // Taken off the desktop before the editors and the window are destroyed.
    window.removeFromDesktop();
}
