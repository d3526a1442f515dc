#pragma once

#include "engine/TabrelMiravoneAudioProcessor.h"
#include "ui/editor/TabrelMiravoneAudioProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace editor_test
{
// Clicks a button as JUCE does (the click arrives as a posted message) and runs the message loop
// until it has been delivered, however busy the machine is.
inline void click (juce::Button& button)
{
    struct Seen : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { seen = true; }
        bool seen = false;
    } seen;

    // A click may delete the button (a menu row closes its menu), so it is held safely.
    juce::Component::SafePointer<juce::Button> safeButton (&button);
    button.addListener (&seen);
    button.triggerClick();

    for (int i = 0; i < 500 && ! seen.seen && safeButton != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    if (safeButton != nullptr)
        safeButton->removeListener (&seen);
    // Let anything the click posted in turn arrive too.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A processor with its editor, built headlessly (no window on screen).
struct EditorFixture
{
    EditorFixture()
    {
        editor.reset (dynamic_cast<TabrelMiravoneAudioProcessorEditor*> (processor.createEditor()));
    }

    ~EditorFixture()
    {
        editor.reset();
    }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        return *processor.parameters.getParameter (id);
    }

    // Sets a parameter to a value in its own units, as a host's automation would.
    void setParameter (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float parameterValue (const char* id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    TabrelMiravoneAudioProcessor processor;
    std::unique_ptr<TabrelMiravoneAudioProcessorEditor> editor;
};

// The same, with the editor on the desktop, so focus, showing state and screen positions are real.
struct ShownEditorFixture : EditorFixture
{
    ShownEditorFixture()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    ~ShownEditorFixture()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};

// Records every change gesture and value change of the processor's parameters, in order.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override { events.push_back ({ index, 'v' }); }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ index, starting ? 'b' : 'e' });
    }

    int count (int index, char kind) const
    {
        int n = 0;
        for (auto& e : events)
            n += (e.index == index && e.kind == kind) ? 1 : 0;
        return n;
    }

    int indexOf (const char* id) const
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID() == id)
                    return parameter->getParameterIndex();
        return -1;
    }

    struct Event
    {
        int index;
        char kind;
    };

    juce::AudioProcessor& processor;
    std::vector<Event> events;
};
}
