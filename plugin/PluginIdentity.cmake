# Identity of the plug-in as hosts see it. Changing the codes or the product name makes hosts treat
# the plug-in as a different product and breaks existing projects.
juce_add_plugin(MIRAVONE
    PRODUCT_NAME "MIRAVONE"
    COMPANY_NAME "korVIX"
    COMPANY_WEBSITE "https://korvix.audio"
    BUNDLE_ID "com.korVIX.MIRAVONE"
    VERSION 1.3.23
    PLUGIN_MANUFACTURER_CODE KRVX
    PLUGIN_CODE MIR2
    DESCRIPTION "Overdrive pedal in a studio channel"
    FORMATS ${MIRAVONE_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx Distortion
    AAX_IDENTIFIER com.korVIX.MIRAVONE
    AAX_CATEGORY AAX_ePlugInCategory_Harmonic
    COPY_PLUGIN_AFTER_BUILD FALSE)
