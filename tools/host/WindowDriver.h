#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{
    // Opens a plug-in's editor in a top-level window on the X display and drives it the way a user
    // does: real pointer and key events through the XTest extension, delivered by the X server to
    // whatever window lies under the pointer or holds the focus. Positions are in the editor's own
    // pixels. Linux only; needs an X server with XTest (Xvfb has it).
    class WindowDriver
    {
    public:
        explicit WindowDriver (juce::AudioPluginInstance&);
        // Shows any component of the caller's the same way (it must outlive the driver), so a
        // test can measure how a plain JUCE control answers the same input.
        explicit WindowDriver (juce::Component& content);
        ~WindowDriver();

        // False, with the reason in error(), when no display or no editor could be had.
        bool isOpen() const noexcept { return shown != nullptr && display != nullptr; }
        const juce::String& error() const noexcept { return lastError; }

        juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

        void moveTo (juce::Point<int> editorPosition);
        void press (int button = 1);
        void release (int button = 1);
        void click (juce::Point<int> editorPosition, int button = 1);
        void doubleClick (juce::Point<int> editorPosition);
        // Press at from, move in steps to to, release there.
        void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12);
        void wheel (juce::Point<int> editorPosition, int notches);

        // X key symbols (XK_a, XK_Return, XK_Escape, ...); modifiers as juce::ModifierKeys flags
        // (shift, ctrl, alt).
        void key (unsigned long keySymbol, int modifierFlags = 0);
        void type (const juce::String& asciiText);

        // Runs the message loop so the events arrive and the window repaints.
        static void pump (int milliseconds);

        // The editor's pixels as the X server shows them now.
        juce::Image grab();

        // Closes the window and deletes the editor (as a host does when the user closes it).
        void close();

    private:
        bool openDisplay();
        void show (juce::Component& content);
        juce::Point<int> toScreen (juce::Point<int> editorPosition) const;
        void modifierKeys (int modifierFlags, bool down);

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::Component* shown = nullptr;
        std::unique_ptr<juce::DocumentWindow> window;
        void* display = nullptr;
        juce::String lastError;
    };
}
