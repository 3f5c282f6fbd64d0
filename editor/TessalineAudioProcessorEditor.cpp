/*
 * Builds the plug-in window from its parts and keeps them in step with the processor. The
 * constructor adds every child and hooks each knob and row gesture to an undo snapshot in the
 * preset library. It then starts a 15 Hz timer and fixes the window's aspect ratio. resized and
 * paint both work in design coordinates and scale them to the current window through DesignLayout.
 * Each timer tick redraws the graph from a parameter snapshot at the processor's prepared rate,
 * and the first tick also shows the rows' current choices.
 */
#include "editor/TessalineAudioProcessorEditor.h"
#include "editor/FontFactory.h"
#include "processor/ProductInfo.h"

namespace
{
    // At 15 Hz, a parameter change reaches the graph within about 67 ms.
    constexpr int refreshRateHz = 15;

    juce::String aboutMessage()
    {
        // Name and version, the JUCE version built against, then the licence lines, each block
        // separated by a blank line.
        return juce::String (ProductInfo::name())
             + "\nVersion " + ProductInfo::version() + "\n\nBuilt with "
             + juce::SystemStats::getJUCEVersion()
             + "\n\nJUCE is copyright Raw Material Software Limited."
             + "\nJUCE is used under the terms of its licence: "
             + "https://juce.com/legal/juce-8-licence/"
             + "\n\nJUCE source and licence notice:\n"
             + "https://github.com/juce-framework/JUCE";
    }
}

//==============================================================================
TessalineAudioProcessorEditor::TessalineAudioProcessorEditor (TessalineAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit), processorRef (processorToEdit)
{
    setLookAndFeel (&customLnf);

    for (auto* knob : { &cutoffKnob, &resonanceKnob, &driveKnob, &makeupKnob })
        addAndMakeVisible (*knob);

    addAndMakeVisible (filterGraph);
    addAndMakeVisible (modeRow);
    addAndMakeVisible (slopeRow);
    setUpOversamplingBox();
    addAndMakeVisible (presetBar);

    recordUndoStepOnGestures();
    presetLibrary.initialisePresets();

    startTimerHz (refreshRateHz);

    setResizable (true, true);
    // Both limits share one ratio, 800:360 = 1380:621 ≈ 2.22, so the fixed aspect ratio below
    // never fights them.
    setResizeLimits (800, 360, 1380, 621);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    // Comes last, so the resized call it triggers finds every child added and hooked up.
    setSize (designWidth, designHeight);
}

TessalineAudioProcessorEditor::~TessalineAudioProcessorEditor()
{
    // Detached before any child goes, so none of them is left pointing at a dead look-and-feel.
    setLookAndFeel (nullptr);
}

void TessalineAudioProcessorEditor::setUpOversamplingBox()
{
    // A ComboBox treats id 0 as no selection, so the first choice gets id 1, the next 2, and so on
    // in order.
    oversamplingBox.addItemList (parameters.oversampling.choices, 1);
    oversamplingBox.setTooltip ("Oversampling");
    addAndMakeVisible (oversamplingBox);
    oversamplingAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (parameters.oversampling, oversamplingBox);
}

// Every change made on a knob itself (drag, wheel step, double-click, typed value) and every
// mode or slope click is one undo step; changes arriving through the parameters are not.
void TessalineAudioProcessorEditor::recordUndoStepOnGestures()
{
    for (auto* knob : { &cutoffKnob, &resonanceKnob, &driveKnob, &makeupKnob })
        knob->onGestureStart = [this] { presetLibrary.pushUndoSnapshot(); };

    for (auto* row : { &modeRow, &slopeRow })
        row->onGestureStart = [this] { presetLibrary.pushUndoSnapshot(); };
}

//==============================================================================
void TessalineAudioProcessorEditor::resized()
{
    // Rectangles below are in design units; placeGroup places the child and returns the
    // DesignLayout that the child's own layOut then splits among its parts.
    const auto layout = DesignLayout::forWindow (getWidth(), getHeight());

    cutoffKnob.layOut (layout.placeGroup (cutoffKnob, { 30, 84, 130, 212 }));
    resonanceKnob.layOut (layout.placeGroup (resonanceKnob, { 165, 84, 110, 212 }));
    driveKnob.layOut (layout.placeGroup (driveKnob, { 285, 84, 95, 212 }));
    makeupKnob.layOut (layout.placeGroup (makeupKnob, { 390, 84, 120, 212 }));
    layout.place (filterGraph, { 570, 84, 315, 190 });
    modeRow.layOut (layout.placeGroup (modeRow, { 570, 294, 316, 30 }));
    slopeRow.layOut (layout.placeGroup (slopeRow, { 570, 336, 316, 30 }));
    layout.place (oversamplingBox, { 812, 380, 64, 22 });
    presetBar.layOut (layout.placeGroup (presetBar, { 382, 29, 516, 24 }));
}

//==============================================================================
void TessalineAudioProcessorEditor::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState savedState (g);
    // The saved state removes this scale when paint returns; everything drawn below uses design
    // coordinates, so the panel at 20, 74 lands scaled in any window size.
    g.addTransform (juce::AffineTransform::scale (DesignLayout::forWindow (getWidth(), getHeight()).getScale()));

    paintBackground (g);
    paintPanel (g, { 20.0f, 74.0f, 520.0f, 300.0f });
    paintPanel (g, { 555.0f, 74.0f, 345.0f, 300.0f });
    paintTexts (g);
}

void TessalineAudioProcessorEditor::paintBackground (juce::Graphics& g) const
{
    const auto width = (float) designWidth;
    const auto height = (float) designHeight;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff03070d), 0.0f, 0.0f, juce::Colour (0xff0a121e), 0.0f, height, false));
    g.fillRect (0.0f, 0.0f, width, height);

    // Faint 45-degree hatching; the last lines run past the right edge.
    g.setColour (juce::Colour (0x02ffffff));
    // Each line rises one unit right per unit down; the first starts at x = -designHeight and
    // meets the bottom at x = 0, so the lower-left corner is covered too.
    for (int x = -designHeight; x < designWidth; x += 8)
        g.drawLine ((float) x, 0.0f, (float) (x + designHeight), height, 0.75f);

    g.setColour (juce::Colour (0x0effffff));
    // An outer frame inset 12 units, then a tinted one inset 14, just inside it.
    g.drawRoundedRectangle (12.0f, 12.0f, 896.0f, 390.0f, 10.0f, 1.5f);

    g.setColour (juce::Colour (0x0700d2ff));
    g.drawRoundedRectangle (14.0f, 14.0f, 892.0f, 386.0f, 9.0f, 1.0f);
}

void TessalineAudioProcessorEditor::paintPanel (juce::Graphics& g, juce::Rectangle<float> panel) const
{
    g.setColour (juce::Colour (0xff050b12));
    g.fillRoundedRectangle (panel, 8.0f);

    g.setColour (juce::Colour (0x12ffffff));
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);

    g.setColour (juce::Colour (0x0a00d2ff));
    // A tinted outline half a unit outside the grey one, giving the edge a faint glow.
    g.drawRoundedRectangle (panel.expanded (0.5f), 8.0f, 1.0f);
}

void TessalineAudioProcessorEditor::paintTexts (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white);
    g.setFont (FontFactory::makeFont ("Helvetica", 20.0f, juce::Font::bold));
    g.drawText ("T E S S A L I N E", juce::Rectangle<int> (32, 25, 345, 28), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff00d2ff));
    g.setFont (FontFactory::makeFont ("Helvetica", 9.0f));
    g.drawText ("ANALOG ZERO-DELAY FEEDBACK LADDER MODEL", juce::Rectangle<int> (32, 49, 345, 15), juce::Justification::centredLeft, true);

    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawText ("VST3 / CLAP / STANDALONE | VARKELL AUDIO DSP", juce::Rectangle<int> (590, 386, 230, 15),
                juce::Justification::centredRight, true);
}

//==============================================================================
void TessalineAudioProcessorEditor::timerCallback()
{
    refreshGraph();

    // choicesShown is never reset, so showParameterValue runs once per editor.
    if (! choicesShown)
    {
        modeRow.showParameterValue();
        slopeRow.showParameterValue();
        choicesShown = true;
    }
}

// The graph draws at the rate the engine runs: the processor's rate (48 kHz until the host
// prepares it), times two on the 2x path. A preset applied shows at once through this too.
void TessalineAudioProcessorEditor::refreshGraph()
{
    const auto preparedRate = processorRef.preparedSampleRate();
    // Any rate of zero or below falls back to FilterGraph::unpreparedSampleRate.
    filterGraph.followParameters (parameters.snapshot(), preparedRate > 0.0 ? preparedRate : FilterGraph::unpreparedSampleRate);
}

void TessalineAudioProcessorEditor::selectMode (int index)    { modeRow.select (index); }
void TessalineAudioProcessorEditor::selectSlope (int index)   { slopeRow.select (index); }

void TessalineAudioProcessorEditor::showAboutBox()
{
    // Asynchronous, with no associated component and no callback, so the call returns at once and
    // closing the box runs nothing.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "About " + juce::String (ProductInfo::name()),
                                            aboutMessage(), "OK", nullptr, nullptr);
}
