/*
 * Feeds real X input to a component shown in a top-level window and reads back its pixels.
 * Construction opens a private X connection with XTest, then puts the plug-in's editor, or a
 * caller's component, in a borderless window at the screen origin; both shown and display must be
 * set for the driver to count as open. Each input method maps editor coordinates to screen
 * coordinates, sends fake events, flushes the connection and runs the message loop so JUCE
 * delivers them. Teardown removes the window, then the editor, then the connection; other
 * platforms get stubs that only set an error or pump.
 */
#include "WindowDriver.h"
#include "PluginHost.h"

#if JUCE_LINUX
 #include <X11/Xlib.h>
 #include <X11/keysym.h>
 #include <X11/extensions/XTest.h>
#endif

namespace host
{
#if JUCE_LINUX
namespace
{
    // The connection is held as void* so the class header needs no X11 include; this casts it
    // back.
    Display* asDisplay (void* d) { return static_cast<Display*> (d); }
    // Each single pointer event is followed by this much message-loop time, so JUCE has handled it
    // before the next one is sent.
    constexpr int eventSettleMs = 40;
}

bool WindowDriver::openDisplay()
{
    auto* d = XOpenDisplay (nullptr);

    if (d == nullptr)
    {
        lastError = "no X display (run under Xvfb)";
        return false;
    }

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // XTest is what lets this process inject pointer and key events; without it the connection is
    // closed again and display stays null, so isOpen reports false.
    if (! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        lastError = "the X server has no XTest extension";
        return false;
    }

    display = d;
    return true;
}

void WindowDriver::show (juce::Component& content)
{
    // shown is what toScreen and grab measure against; the window does not own the content.
    shown = &content;
    window = std::make_unique<juce::DocumentWindow> ("MIRAVONE", juce::Colours::black, 0, false);
    window->setUsingNativeTitleBar (false);
    window->setTitleBarHeight (0);
    window->setContentNonOwned (&content, true);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop (0);
    window->setVisible (true);
    // Bringing the window to front with focus lets key events, which go to the focused window,
    // reach this content.
    window->toFront (true);

    // Let the window map, the content attach and paint.
    pump (1000);
}

WindowDriver::WindowDriver (juce::AudioPluginInstance& instance)
{
    if (! openDisplay())
        return;

    // Created only once the display is open; the driver owns the editor and close deletes it.
    editor.reset (instance.createEditorIfNeeded());

    if (editor == nullptr)
    {
        lastError = "the plug-in has no editor";
        return;
    }

    show (*editor);
}

// The caller keeps ownership of content; only the window and the connection belong to the driver.
WindowDriver::WindowDriver (juce::Component& content)
{
    if (openDisplay())
        show (content);
}

WindowDriver::~WindowDriver()
{
    // The window and editor go first, while the connection is still open.
    close();

    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void WindowDriver::close()
{
    if (window != nullptr)
    {
        // Detaching the content before destroying the window keeps the window from touching the
        // editor deleted next, or a caller's component.
        window->clearContentComponent();
        window.reset();
    }

    shown = nullptr;
    editor.reset();
    // Lets messages queued by the teardown run before anything else happens.
    pump (50);
}

void WindowDriver::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Point<int> WindowDriver::toScreen (juce::Point<int> p) const
{
    // Maps editor-local pixels to screen pixels; with nothing shown, points are taken as screen
    // coordinates.
    return shown != nullptr ? shown->localPointToGlobal (p) : p;
}

void WindowDriver::moveTo (juce::Point<int> p)
{
    if (display == nullptr)
        return;

    const auto s = toScreen (p);
    // Screen -1 tells XTest to use the current screen; CurrentTime sends the event without delay.
    XTestFakeMotionEvent (asDisplay (display), -1, s.x, s.y, CurrentTime);
    XFlush (asDisplay (display));
    pump (eventSettleMs);
}

void WindowDriver::press (int button)
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), (unsigned int) button, True, CurrentTime);
    XFlush (asDisplay (display));
    pump (eventSettleMs);
}

void WindowDriver::release (int button)
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), (unsigned int) button, False, CurrentTime);
    XFlush (asDisplay (display));
    pump (eventSettleMs);
}

void WindowDriver::click (juce::Point<int> p, int button)
{
    moveTo (p);
    press (button);
    release (button);
    // The extra 60 ms lets the click handler and any repaint finish before the next call.
    pump (60);
}

void WindowDriver::doubleClick (juce::Point<int> p)
{
    moveTo (p);
    // Two press/release pairs at one spot with no move in between, each event followed by the
    // settle time.
    press();
    release();
    press();
    release();
    pump (60);
}

void WindowDriver::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    press();

    // Steps below 1 become 1. Example: from (0,0) to (120,0) in 12 steps passes (10,0), (20,0) …
    // (120,0); integer division truncates the intermediate points.
    steps = juce::jmax (1, steps);
    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);

    release();
    pump (60);
}

void WindowDriver::wheel (juce::Point<int> p, int notches)
{
    moveTo (p);
    // X reports wheel notches as button 4 for up and 5 for down; positive notches scroll up, and
    // zero sends no events.
    const int button = notches > 0 ? 4 : 5;

    for (int i = 0; i < std::abs (notches); ++i)
    {
        press (button);
        release (button);
    }

    pump (60);
}

// Presses or releases the left Shift, Control and Alt keys for the flags that are set. It has no
// display check of its own, so it is called only from key after that check.
void WindowDriver::modifierKeys (int flags, bool down)
{
    const std::pair<int, KeySym> modifiers[] { { juce::ModifierKeys::shiftModifier, XK_Shift_L },
                                               { juce::ModifierKeys::ctrlModifier, XK_Control_L },
                                               { juce::ModifierKeys::altModifier, XK_Alt_L } };

    for (auto [flag, symbol] : modifiers)
        if ((flags & flag) != 0)
            XTestFakeKeyEvent (asDisplay (display), XKeysymToKeycode (asDisplay (display), symbol), down ? True : False, CurrentTime);
}

void WindowDriver::key (unsigned long keySymbol, int modifierFlags)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    const auto code = XKeysymToKeycode (d, (KeySym) keySymbol);

    // Modifiers go down before the key and up after it, so the key arrives with them held; one
    // flush then sends all the events together.
    modifierKeys (modifierFlags, true);
    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XTestFakeKeyEvent (d, code, False, CurrentTime);
    modifierKeys (modifierFlags, false);
    XFlush (d);
    pump (80);
}

void WindowDriver::type (const juce::String& text)
{
    // Each character is sent as the keysym of its lower-case form, with Shift for upper case: 'A'
    // becomes the keysym for 'a' plus Shift. For ASCII letters the keysym value equals the
    // character code.
    for (auto c : text)
    {
        const bool upper = juce::CharacterFunctions::isUpperCase (c);
        const auto lower = juce::CharacterFunctions::toLowerCase (c);
        key ((unsigned long) lower, upper ? juce::ModifierKeys::shiftModifier : 0);
    }
}

juce::Image WindowDriver::grab()
{
    if (display == nullptr || shown == nullptr)
        return {};

    // Pumps first so any pending repaint reaches the screen; a failed grab returns a null image
    // and its reason is discarded.
    pump (50);
    juce::Image image;
    juce::String ignored;
    grabScreenArea (shown->getScreenBounds(), image, ignored);
    return image;
}
#else
// Without X the constructors only record the error, so isOpen stays false, and every other call
// except pump does nothing.
WindowDriver::WindowDriver (juce::AudioPluginInstance&) { lastError = "window driving needs an X display"; }
WindowDriver::WindowDriver (juce::Component&) { lastError = "window driving needs an X display"; }
WindowDriver::~WindowDriver() = default;
void WindowDriver::close() {}
void WindowDriver::pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
juce::Point<int> WindowDriver::toScreen (juce::Point<int> p) const { return p; }
void WindowDriver::moveTo (juce::Point<int>) {}
void WindowDriver::press (int) {}
void WindowDriver::release (int) {}
void WindowDriver::click (juce::Point<int>, int) {}
void WindowDriver::doubleClick (juce::Point<int>) {}
void WindowDriver::drag (juce::Point<int>, juce::Point<int>, int) {}
void WindowDriver::wheel (juce::Point<int>, int) {}
void WindowDriver::modifierKeys (int, bool) {}
void WindowDriver::key (unsigned long, int) {}
void WindowDriver::type (const juce::String&) {}
juce::Image WindowDriver::grab() { return {}; }
#endif
}
