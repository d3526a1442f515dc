/*
 * Loads a VST3 bundle into a prepared processor and drives it from a command line or a test.
 * Parameters are found and set from text, audio is rendered block by block between WAV files or a
 * synthesised demo, and the editor can be photographed from the X display. loadVst3 has to succeed
 * first: its LoadResult owns the instance, and the calls that act on a plug-in take that instance
 * by reference. Failures come back as a false or null result with a message in an error string.
 * snapshotEditor reuses grabScreenArea, and both screen paths work only on Linux.
 */
#include "PluginHost.h"

#if JUCE_LINUX
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#endif

namespace host
{
LoadResult loadVst3 (const juce::File& bundle, double sampleRate, int blockSize, int channels)
{
    LoadResult result;

    // Checked first so a missing path is reported as such, not as an unloadable plug-in.
    if (! bundle.exists())
    {
        result.error = "no such file: " + bundle.getFullPathName();
        return result;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // A bundle may hold several plug-in classes; all are listed here and only the first is used
    // below.
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        result.error = "not a loadable VST3 plug-in: " + bundle.getFullPathName();
        return result;
    }

    // The description is copied into the result, so the caller keeps it even when the instance is
    // reset on a layout failure.
    result.description = *found.getFirst();
    // On failure createInstanceFromDescription writes its own message into result.error; the check
    // below adds a fallback only when that stays empty.
    result.instance = format.createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);

    if (result.instance == nullptr)
    {
        if (result.error.isEmpty())
            result.error = "the plug-in could not be instantiated";
        return result;
    }

    auto layout = result.instance->getBusesLayout();
    // Any channel count other than 1 becomes stereo here; the command line restricts it to 1 or 2
    // beforehand.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    // Only the first bus in each direction is changed, and any further buses keep the plug-in's
    // own layout. A plug-in with no input bus just gets its output set.
    if (! layout.inputBuses.isEmpty())  layout.inputBuses.getReference (0) = set;
    if (! layout.outputBuses.isEmpty()) layout.outputBuses.getReference (0) = set;

    if (! result.instance->setBusesLayout (layout))
    {
        result.error = "the plug-in refused a " + juce::String (channels) + "-channel layout";
        // Resetting the instance lets callers treat a null instance as failure, the same as on the
        // other error paths.
        result.instance.reset();
        return result;
    }

    // Preparing comes after the layout is fixed, so the plug-in prepares for the final channel
    // count; run pairs this with releaseResources.
    result.instance->prepareToPlay (sampleRate, blockSize);
    return result;
}

// Casting the hash to unsigned and masking the top bit keeps it in 0..2147483647; a hashCode of
// -1, for example, becomes 0xFFFFFFFF & 0x7fffffff = 2147483647.
juce::String vst3IdForParameterId (const juce::String& parameterId)
{
    // JUCE's VST3 client hashes string IDs and keeps them positive for hosts that need it.
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& idOrName)
{
    // Hashed once outside the loop, so idOrName is compared both as a string ID turned into its
    // VST3 form and as a VST3 ID typed directly.
    const auto hashed = vst3IdForParameterId (idOrName);

    // The first pass matches IDs only, so an ID wins over another parameter whose display name
    // equals the same text. Parameters that are not hosted carry no ID and are skipped in this
    // pass.
    for (auto* p : processor.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == hashed || hosted->getParameterID() == idOrName)
                return p;

    // Name fallback: the first parameter in processor order whose name, up to 1024 characters,
    // equals the text exactly, case included.
    for (auto* p : processor.getParameters())
        if (p->getName (1024) == idOrName)
            return p;

    // Null when nothing matches; setParameterFromText turns that into an error.
    return nullptr;
}

juce::String groupPathOf (juce::AudioProcessor& processor, juce::AudioProcessorParameter& parameter)
{
    juce::StringArray names;

    // Group names are joined in the order the parameter tree returns them; a parameter outside any
    // group yields an empty path.
    for (auto* group : processor.getParameterTree().getGroupsForParameter (&parameter))
        names.add (group->getName());

    return names.joinIntoString ("/");
}

bool setParameterFromText (juce::AudioProcessor& processor, const juce::String& idOrName, const juce::String& text,
                           juce::String& error)
{
    auto* parameter = findParameter (processor, idOrName);

    if (parameter == nullptr)
    {
        error = "unknown parameter: " + idOrName;
        return false;
    }

    // The begin/end gesture pair makes the change look like one user edit to the plug-in and to
    // anything listening for gestures.
    parameter->beginChangeGesture();
    // getValueForText uses the parameter's own text converter to give a normalised value, so
    // choice labels work as well as numbers. Whatever the converter makes of unknown text is set,
    // and the call still returns true.
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    parameter->endChangeGesture();
    return true;
}

juce::String describe (juce::AudioPluginInstance& instance)
{
    juce::String text;
    const auto d = instance.getPluginDescription();

    text << "name: " << d.name << "\n"
         << "vendor: " << d.manufacturerName << "\n"
         << "version: " << d.version << "\n"
         << "category: " << d.category << "\n"
         << "format: " << d.pluginFormatName << "\n"
         << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
         << "latency: " << instance.getLatencySamples() << "\n"
         << "tail: " << instance.getTailLengthSeconds() << "\n";

    // Inputs are listed before outputs; a null bus at an index is skipped.
    for (const bool isInput : { true, false })
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            if (auto* bus = instance.getBus (isInput, i))
                text << (isInput ? "input bus: " : "output bus: ") << bus->getName() << " ("
                     << bus->getCurrentLayout().getDescription() << ", " << bus->getNumberOfChannels()
                     << " channels)\n";

    text << "parameters: " << instance.getParameters().size() << "\n";

    for (auto* p : instance.getParameters())
    {
        juce::String id;

        // Only hosted parameters expose an ID, so the others print an empty id= field.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hosted->getParameterID();

        // default= shows the text of the default value and value= the current text; names and
        // default text are capped at 1024 characters.
        text << "  [" << p->getParameterIndex() << "] id=" << id << " name=\"" << p->getName (1024) << "\""
             << " group=\"" << groupPathOf (instance, *p) << "\""
             << " default=\"" << p->getText (p->getDefaultValue(), 1024) << "\""
             << " value=\"" << p->getCurrentValueAsText() << "\"\n";
    }

    return text;
}

// The plug-in is fed through a scratch block as wide as the larger of the plug-in's channel count
// and the buffer's, so a processor with more channels than the audio still gets a buffer it can
// write. The same empty MIDI buffer is passed on every call.
void render (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (std::max (channels, audio.getNumChannels()), blockSize);

    // Example: 1000 samples with blockSize 512 give a block of 512 at start 0 and a final short
    // block of 488 at start 512.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, audio.getNumSamples() - start);
        // Shrinks the block for the last chunk without reallocating, since avoidReallocating is
        // true. Clearing it then zeroes the channels the audio does not fill.
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, audio, ch, start, length);

        processor.processBlock (block, midi);

        // Only the buffer's own channels are copied back; output on any extra plug-in channels is
        // dropped.
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.copyFrom (ch, start, block, ch, 0, length);
    }
}

juce::AudioBuffer<float> makePluckedDemo (double sampleRate, double seconds, int channels)
{
    // The sample count truncates: 2.5 s at 48000 Hz gives 120000 samples.
    const int total = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> audio (channels, total);
    audio.clear();

    // A short E-minor riff, one pluck every 0.4 s, each a Karplus-Strong string.
    const double notes[] = { 82.41, 123.47, 164.81, 196.00, 164.81, 123.47, 98.00, 82.41 };
    // A fixed seed makes the noise bursts, and so the whole demo, the same on every run.
    juce::Random random (20231);

    for (int n = 0; n < (int) std::size (notes); ++n)
    {
        // Onsets fall at n × 0.4 s, e.g. note 3 starts at sample 57600 at 48000 Hz; the first note
        // that would start past the end stops the loop.
        const int onset = (int) (n * 0.4 * sampleRate);
        if (onset >= total)
            break;

        // The delay-line length sets the pitch: at 48000 Hz the first note gives round(48000 /
        // 82.41) = 582 samples. The minimum of 2 keeps index and next apart.
        const int period = std::max (2, (int) std::round (sampleRate / notes[n]));
        std::vector<float> line ((size_t) period);

        // Each string starts as white noise between -1 and just under 1, the excitation of the
        // pluck.
        for (auto& s : line)
            s = random.nextFloat() * 2.0f - 1.0f;

        size_t index = 0;

        for (int i = onset; i < total; ++i)
        {
            const size_t next = (index + 1) % line.size();
            const float out = line[index];
            // Averaging a sample with its neighbour smooths the loop each pass, and the 0.996
            // factor below one takes energy away each time, so each string fades. A note keeps
            // sounding to the end of the buffer and overlaps the later ones.
            line[index] = 0.996f * 0.5f * (line[index] + line[next]);
            index = next;

            // Every note adds into the buffer rather than replacing it; channels after the first
            // are scaled by 0.93, and 0.35 sets the overall level.
            for (int ch = 0; ch < channels; ++ch)
                audio.addSample (ch, i, 0.35f * out * (ch == 0 ? 1.0f : 0.93f));
        }
    }

    return audio;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first to
    // make the WAV start at byte 0.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);

    if (! static_cast<juce::FileOutputStream*> (stream.get())->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    // 24-bit samples, no metadata, default quality; the writer takes ownership of the stream only
    // if it is created.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));

    // On this path the stream is still held by the unique_ptr and is closed when the function
    // returns.
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer";
        return false;
    }

    stream.release(); // owned by the writer now
    // Returns the writer's own result; the file is finished when the writer is destroyed at the
    // end of this function.
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    // Registering the basic formats means any format JUCE registers by default is accepted, not
    // only WAV.
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName();
        return false;
    }

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // The buffer takes the file's own channel count, so a mono file stays mono here; run reshapes
    // it to the plug-in's count afterwards.
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

#if JUCE_LINUX
// Opens a separate X connection for each call, and once it is open closes it again on both exit
// paths.
bool grabScreenArea (juce::Rectangle<int> area, juce::Image& image, juce::String& error)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no X display (run under Xvfb)";
        return false;
    }

    // Reads from the root window, so the result is whatever the screen shows in that rectangle,
    // including anything that covers the editor.
    XImage* grabbed = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (grabbed == nullptr)
    {
        XCloseDisplay (display);
        error = "could not read the window's pixels";
        return false;
    }

    // An RGB image without alpha; each X pixel value is split by the shifts below, e.g. 0x123456
    // gives red 0x12, green 0x34 and blue 0x56.
    image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto p = XGetPixel (grabbed, x, y);
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                       (juce::uint8) ((p >> 8) & 0xff),
                                                       (juce::uint8) (p & 0xff)));
        }

    XDestroyImage (grabbed);
    XCloseDisplay (display);
    return true;
}
#endif

bool snapshotEditor (juce::AudioPluginInstance& instance, const juce::File& png, juce::String& error)
{
   #if JUCE_LINUX
    // The editor is owned here, not by the window: setContentNonOwned leaves deleting it to the
    // unique_ptr.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "the plug-in has no editor";
        return false;
    }

    // A borderless window at the screen origin, so the editor's screen bounds match its pixels on
    // the root window.
    juce::DocumentWindow window ("MIRAVONE", juce::Colours::black, 0, false);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (0);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (0);
    window.setVisible (true);

    // Let the window map, the plug-in's view attach and paint.
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    // Runs the message loop in 50 ms slices for 1.5 s in all; without this the window may not be
    // mapped or painted yet when the pixels are read.
    while (juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Bounds are read while the editor is still shown; teardown below runs whether or not the grab
    // worked, so the editor is deleted before any return.
    const auto area = editor->getScreenBounds();
    juce::Image image;
    const bool grabbed = grabScreenArea (area, image, error);

    // The window lets go of the content before the editor is deleted, so it never points at a
    // destroyed component; the window itself is destroyed at scope end.
    window.clearContentComponent();
    editor.reset();

    if (! grabbed)
        return false;

    // Removed first because the stream would otherwise append to an existing file.
    png.deleteFile();
    juce::FileOutputStream out (png);
    juce::PNGImageFormat format;

    if (! out.openedOk() || ! format.writeImageToStream (image, out))
    {
        error = "cannot write " + png.getFullPathName();
        return false;
    }

    return true;
   #else
    // Other platforms only report the error.
    juce::ignoreUnused (instance, png);
    error = "editor snapshots need an X display";
    return false;
   #endif
}
} // namespace host
