#include "ui/editor/PresetListModel.h"

bool splitPresetName (const juce::String& name, juce::String& folder, juce::String& leaf)
{
    const int i = name.indexOfChar ('/');

    if (i <= 0 || i >= name.length() - 1)
        return false;

    folder = name.substring (0, i);
    leaf = name.substring (name.lastIndexOfChar ('/') + 1);
    return folder.isNotEmpty() && leaf.isNotEmpty();
}

bool isFactoryPresetName (const juce::String& name)
{
    const auto t = name.trim().replaceCharacter ('\\', '/');
    return t.containsChar ('/') && ! t.substring (0, 5).equalsIgnoreCase ("User/");
}
