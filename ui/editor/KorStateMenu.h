#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/BarButton.h"

#include <functional>
#include <vector>

// The small menu that a right-click on "A" or "B" opens: copy the slot into the other one, copy
// its state to the clipboard, paste the clipboard into it, reset it. Four rows of 32 px that form
// one rounded block; every row closes the menu after its action.
class KorStateMenu : public juce::Component
{
public:
    KorStateMenu (const juce::String& headerText, bool pasteEnabled,
                  std::function<void()> headerAction, std::function<void()> copyAction,
                  std::function<void()> pasteAction, std::function<void()> resetAction,
                  std::function<void()> dismissAction);
    ~KorStateMenu() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onDismiss;
    BarButton headerButton;
    BarButton copyButton;
    BarButton pasteButton;
    BarButton resetButton;

    static constexpr int menuWidth = 160;
    static constexpr int menuHeight = 128;
    static constexpr int rowHeight = 32;

private:
    void addRow (BarButton& row, std::function<void()> action, bool roundTopLeft, bool roundTopRight,
                 bool roundBottomLeft, bool roundBottomRight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorStateMenu)
};

// The process-wide A/B clipboard: a slot copied in one plug-in instance can be pasted into another.
struct SlotStateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock stateData;
    juce::String presetName;
    bool isDirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;
};

SlotStateClipboard& getSlotStateClipboard();

class TabrelMiravoneAudioProcessor;

// True when the bytes are a slot blob the processor can take: 1 byte to 1 MB, JUCE's binary XML,
// a valid tree whose type is the parameter tree's (checked through the guard for outside bytes).
bool isUsableSlotClipboardState (const juce::MemoryBlock& bytes, const TabrelMiravoneAudioProcessor&);
