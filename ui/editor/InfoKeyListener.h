#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Turns the window's keyboard shortcuts into editor commands. Holds only a weak reference to the
// editor, so a key that arrives while the editor is going away does nothing.
class InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (juce::Component* editorComponent);
    ~InfoKeyListener() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    juce::WeakReference<juce::Component> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
