// Save and restore through the built MIRAVONE.vst3, as a host does it: the host sees only the state
// bytes, yet both comparison slots, the slot details and the bypass must survive.
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
    juce::File bundle() { return juce::File (MIRAVONE_VST3_PATH); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto loaded = host::loadVst3 (bundle(), 48000.0, 512);
        EXPECT_NE (loaded.instance, nullptr) << loaded.error;
        return std::move (loaded.instance);
    }

    // Parameter changes reach the plug-in's processor with the next block, as in a running host.
    void setAndDeliver (juce::AudioPluginInstance& plugin, const char* id, const juce::String& text)
    {
        juce::String error;
        ASSERT_TRUE (host::setParameterFromText (plugin, id, text, error)) << error;
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        host::render (plugin, silence, 512);
    }

    juce::String textOf (juce::AudioPluginInstance& plugin, const char* id)
    {
        auto* parameter = host::findParameter (plugin, id);
        return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String ("<missing>");
    }

    juce::MemoryBlock save (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    // The host's VST3 state holds the component's stream: the plug-in's own bytes (magic, length,
    // XML, NUL) followed by the trailer of JUCE's VST3 client.
    struct ComponentState
    {
        explicit ComponentState (const juce::MemoryBlock& hostState)
            : host (juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        {
            if (host == nullptr)
                return;

            if (auto* component = host->getChildByName ("IComponent"))
                stream.fromBase64Encoding (component->getAllSubText());

            if (stream.getSize() > 8)
            {
                const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (stream.getData()) + 4);
                plugin = juce::AudioProcessor::getXmlFromBinary (stream.getData(), (int) stream.getSize());
                trailer = juce::MemoryBlock (static_cast<const char*> (stream.getData()) + 8 + length + 1,
                                             stream.getSize() - (8 + length + 1));
            }
        }

        // The host state again, with the plug-in's XML replaced.
        juce::MemoryBlock withPluginXml (const juce::XmlElement& xml) const
        {
            juce::MemoryBlock bytes;
            juce::AudioProcessor::copyXmlToBinary (xml, bytes);
            bytes.append (trailer.getData(), trailer.getSize());

            auto copy = *host;
            auto* component = copy.getChildByName ("IComponent");
            component->deleteAllChildElements();
            component->addTextElement (bytes.toBase64Encoding());

            juce::MemoryBlock result;
            juce::AudioProcessor::copyXmlToBinary (copy, result);
            return result;
        }

        double slotValue (const char* slotTag, const char* id) const
        {
            juce::MemoryBlock blob;
            if (plugin == nullptr || plugin->getChildByName (slotTag) == nullptr
                || ! blob.fromBase64Encoding (plugin->getChildByName (slotTag)->getAllSubText()))
                return -1.0;

            if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
                for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    if (param->getStringAttribute ("id") == id)
                        return param->getDoubleAttribute ("value");

            return -1.0;
        }

        std::unique_ptr<juce::XmlElement> host, plugin;
        juce::MemoryBlock stream, trailer;
    };
}

TEST (HostedState, SaveRestoreSaveIsByteIdenticalAndKeepsBothSlots)
{
    auto first = load();
    ASSERT_NE (first, nullptr);

    setAndDeliver (*first, "ts9DriveKnob", "7.5");
    setAndDeliver (*first, "hpfHz", "120");
    setAndDeliver (*first, "bypassOn", "On");

    const auto saved = save (*first);
    const ComponentState savedComponent (saved);
    ASSERT_NE (savedComponent.plugin, nullptr);
    EXPECT_EQ (savedComponent.plugin->getTagName(), "MIRAVONEStateV3_RESET");
    EXPECT_EQ (savedComponent.plugin->getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (savedComponent.plugin->getStringAttribute ("bypassOn"), "1");

    // Slot A holds the live values, slot B what the first prepare stored.
    EXPECT_DOUBLE_EQ (savedComponent.slotValue ("STATE_A", "ts9DriveKnob"), 7.5);
    EXPECT_DOUBLE_EQ (savedComponent.slotValue ("STATE_A", "hpfHz"), 120.0);
    EXPECT_DOUBLE_EQ (savedComponent.slotValue ("STATE_B", "ts9DriveKnob"), 5.0);
    first->releaseResources();

    auto second = load();
    ASSERT_NE (second, nullptr);
    restore (*second, saved);

    EXPECT_EQ (textOf (*second, "ts9DriveKnob"), "7.50");
    EXPECT_EQ (textOf (*second, "hpfHz"), "120");
    EXPECT_EQ (textOf (*second, "bypassOn"), "On");

    // An active slot saved without a baseline gets one when it is restored; apart from that the
    // state comes back as it was.
    const auto savedAgain = save (*second);
    const ComponentState againComponent (savedAgain);
    ASSERT_NE (againComponent.plugin, nullptr);
    EXPECT_EQ (savedComponent.plugin->getStringAttribute ("slotHasBaselineA"), "0");
    EXPECT_EQ (againComponent.plugin->getStringAttribute ("slotHasBaselineA"), "1");

    auto withoutBaselines = [] (const juce::XmlElement& xml)
    {
        auto copy = xml;
        copy.removeAttribute ("slotHasBaselineA");
        copy.removeAttribute ("slotBaselineA01");
        return copy;
    };
    const auto expected = withoutBaselines (*savedComponent.plugin);
    EXPECT_TRUE (withoutBaselines (*againComponent.plugin).isEquivalentTo (&expected, false))
        << againComponent.plugin->toString() << "\n" << savedComponent.plugin->toString();
    second->releaseResources();

    // From then on saving, restoring in a fresh instance and saving again gives the same bytes.
    auto third = load();
    ASSERT_NE (third, nullptr);
    restore (*third, savedAgain);
    EXPECT_EQ (save (*third), savedAgain);
    EXPECT_EQ (textOf (*third, "ts9DriveKnob"), "7.50");
    third->releaseResources();
}

TEST (HostedState, ARestoredStateCanSwitchTheHostedPluginToSlotB)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    setAndDeliver (*first, "ts9DriveKnob", "7.5");
    const ComponentState component (save (*first));
    ASSERT_NE (component.plugin, nullptr);
    first->releaseResources();

    // The same project with slot B marked active.
    auto edited = *component.plugin;
    edited.setAttribute ("isStateA", "0");
    const auto slotBActive = component.withPluginXml (edited);

    auto second = load();
    ASSERT_NE (second, nullptr);
    restore (*second, slotBActive);
    EXPECT_EQ (textOf (*second, "ts9DriveKnob"), "5.00");

    // Slot A still holds its own values, and B is the active slot now.
    const ComponentState after (save (*second));
    ASSERT_NE (after.plugin, nullptr);
    EXPECT_EQ (after.plugin->getStringAttribute ("isStateA"), "0");
    EXPECT_DOUBLE_EQ (after.slotValue ("STATE_A", "ts9DriveKnob"), 7.5);
    EXPECT_DOUBLE_EQ (after.slotValue ("STATE_B", "ts9DriveKnob"), 5.0);
    second->releaseResources();
}

TEST (HostedState, ABrokenStateLeavesTheHostedPluginAsItWas)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    setAndDeliver (*plugin, "ts9DriveKnob", "3");
    const auto before = save (*plugin);

    const ComponentState component (before);
    ASSERT_NE (component.plugin, nullptr);
    auto broken = *component.plugin;
    broken.getChildByName ("STATE_A")->deleteAllChildElements();
    broken.getChildByName ("STATE_A")->addTextElement ("-1.AAAA");
    broken.getChildByName ("STATE_B")->deleteAllChildElements();
    broken.getChildByName ("STATE_B")->addTextElement ("2000000000.AAAA");

    restore (*plugin, component.withPluginXml (broken));

    EXPECT_EQ (textOf (*plugin, "ts9DriveKnob"), "3.00");
    EXPECT_EQ (save (*plugin), before);
    plugin->releaseResources();
}
