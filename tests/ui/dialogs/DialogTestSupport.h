#pragma once

// A processor with its editor in a window, and input helpers that go through the window's peer the
// way a host's events do: keys to the focused component and up its parents, mouse presses through
// the editor's hit testing.
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ProcessLocalWindow.h"
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include <memory>

namespace dialog_test
{
using Editor = TabrelMiravoneAudioProcessorEditor;

using ui_test::HostWindow;
using ui_test::ProcessLocalPeer;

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
