#pragma once

// A processor with its editor in a window, and input helpers that go through the window's peer the
// way a host's events do: keys to the focused component and up its parents, mouse presses through
// the editor's hit testing.
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "tests/support/TestSupport.h"
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include <memory>

namespace dialog_test
{
using Editor = TabrelMiravoneAudioProcessorEditor;

// A window peer that lives only in this process: always active, drawing nowhere. The test
// processes share one X server, where another test's window may take the input focus (and with it
// JUCE's keyboard focus) in the middle of a test; this peer keeps the focus a matter of the
// components alone.
class ProcessLocalPeer final : public juce::ComponentPeer
{
public:
    ProcessLocalPeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
   #if JUCE_MAJOR_VERSION >= 8
    bool isShowing() const override { return true; }
   #endif
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }

private:
    juce::Rectangle<int> bounds;
};

// The host's window around the editor.
class HostWindow final : public juce::Component
{
public:
    HostWindow() = default;

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new ProcessLocalPeer (*this, styleFlags);
    }
};

class EditorWindow
{
public:
    // Off screen, the editor has no peer: no keyboard focus and no input through a window.
    explicit EditorWindow (bool inWindow = true)
    {
        editor.reset (dynamic_cast<Editor*> (processor.createEditor()));

        if (editor == nullptr || ! inWindow)
            return;

        window.setBounds (720, 440, editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
        editor->grabKeyboardFocus();
    }

    ~EditorWindow()
    {
        closeEditor();
    }

    // As a host closes the plug-in's window: the editor goes first.
    void closeEditor()
    {
        editor.reset();

        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    bool hasWindow() const { return editor != nullptr && editor->getPeer() != nullptr; }

    // A key as the window receives it: to the focused component, then up its parents.
    bool pressKey (const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }

    // A left click in the middle of target, delivered to the window as mouse down and up.
    void click (juce::Component& target)
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return;

        const auto centre = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

        send (*peer, centre, {});
        send (*peer, centre, left);
        send (*peer, centre, {});
    }

    TabrelMiravoneAudioProcessor processor;
    HostWindow window;
    std::unique_ptr<Editor> editor;

private:
    void send (juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys buttons)
    {
        timeMs += 20;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               timeMs);
    }

    juce::int64 timeMs = juce::Time::currentTimeMillis();
};

inline const juce::KeyPress escapeKey { juce::KeyPress::escapeKey };
inline const juce::KeyPress returnKey { juce::KeyPress::returnKey };
inline const juce::KeyPress ctrlReturnKey { juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0 };
}
