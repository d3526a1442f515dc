#pragma once

// A window for components under test whose peer lives only in this process; the peer also counts
// the repaints that reach it, so a test can tell whether anything inside asked to be painted.
#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_test
{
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
    void repaint (const juce::Rectangle<int>&) override { ++repaintRequests; }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }

    // Every repaint that reached the window, from any component inside it.
    int repaintRequests = 0;

private:
    juce::Rectangle<int> bounds;
};

// A host's window around the editor, or around any component under test.
class HostWindow final : public juce::Component
{
public:
    HostWindow() = default;

    // The repaints that reached the window's peer so far; 0 without a peer.
    int repaintRequests() const
    {
        auto* peer = dynamic_cast<ProcessLocalPeer*> (getPeer());
        return peer != nullptr ? peer->repaintRequests : 0;
    }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new ProcessLocalPeer (*this, styleFlags);
    }
};
}
