#include "processor/LadderResponse.h"
#include "processor/LadderShaping.h"

#include <cmath>

namespace
{
    using Complex = LadderResponse::Complex;

    /** A cascade of first-order allpasses (a + z^-1) / (1 + a z^-1) at z^-1 = zInverse. */
    Complex allpassCascade (const double* alphas, int count, Complex zInverse) noexcept
    {
        Complex product (1.0, 0.0);

        for (int i = 0; i < count; ++i)
            product *= (alphas[i] + zInverse) / (1.0 + alphas[i] * zInverse);

        return product;
    }
}

//==============================================================================
LadderResponse::LadderResponse (double hostRateHz, double processingRate, bool useOversampling)
    : host (hostRateHz), rate (processingRate), oversampled (useOversampling)
{
}

LadderResponse::LadderResponse (const FilterSettings& parameters, double hostRateHz)
    : LadderResponse (LadderEngine::usableSampleRate (hostRateHz),
                      (parameters.isOversampled() ? 2.0 : 1.0) * LadderEngine::usableSampleRate (hostRateHz),
                      parameters.isOversampled())
{
    auto withoutDrive = parameters;
    withoutDrive.drive = 1.0f;
    setUp (LadderEngine::settingsFromParameters (withoutDrive, host));

    // Designed (once, allocating) before the first call of at, which must not throw.
    if (oversampled)
    {
        OversamplingStage::upsamplingFilter();
        OversamplingStage::downsamplingFilter();
    }
}

LadderResponse LadderResponse::ofEngine (const FilterSettings& engineSettings, double processingRate)
{
    LadderResponse response (processingRate, processingRate, false);
    response.setUp (engineSettings);
    return response;
}

void LadderResponse::setUp (const FilterSettings& settings)
{
    terms = LadderEngine::computeBlockTerms (settings.cutoff, settings.resonance, settings.drive,
                                             settings.makeupGain, rate);
    stage = LadderEngine::stageGain (terms.targetCutoff, rate);
    feedback = LadderEngine::loopFeedbackGain (terms.feedbackGain, stage, rate);
    ring = LadderShaping::ringWeight (settings.resonance, LadderShaping::lowCutoffWeight (terms.targetCutoff));
    filterMode = LadderEngine::kernelMode (settings.mode);
    filterSlope = LadderEngine::kernelSlope (settings.slope);
}

bool LadderResponse::ringSounds() const noexcept
{
    return filterMode == LadderShaping::lowPass && terms.shapingLow > 0.0 && terms.ringAmount > 0.0;
}

//==============================================================================
LadderResponse::Complex LadderResponse::engineAtPoint (Complex z) const noexcept
{
    using namespace LadderShaping;

    const Complex one (1.0, 0.0);
    const auto zInverse = std::conj (z); // on the unit circle

    const auto h1 = stage * (z + 1.0) / (z - 1.0 + 2.0 * stage);
    const auto h2 = h1 * h1;
    const auto h3 = h2 * h1;
    const auto h4 = h2 * h2;

    // The fourth stage's output of the previous sample is fed back: z^-1.
    const auto v = one / (one + feedback * zInverse * h4);
    const auto y1 = h1 * v, y2 = h2 * v, y3 = h3 * v, y4 = h4 * v;

    return output (filterMode, filterSlope, terms.shapingLow, terms.shapingLowSquared, terms.outputGain, v, y1, y2, y3, y4);
}

LadderResponse::Complex LadderResponse::engineAt (double frequencyHz) const noexcept
{
    return engineAtPoint (std::polar (1.0, juce::MathConstants<double>::twoPi * frequencyHz / rate));
}

LadderResponse::Complex LadderResponse::at (double frequencyHz) const noexcept
{
    if (! (frequencyHz < 0.5 * host))
        return {};

    if (! oversampled)
        return engineAt (frequencyHz);

    // w on the unit circle of the processing rate, w^2 on that of the host rate, where the
    // half-band filters' allpasses run.
    const auto w = std::polar (1.0, juce::MathConstants<double>::pi * frequencyHz / host);
    const auto wInverse = std::conj (w);
    const auto hostZInverse = wInverse * wInverse;

    const auto& up = OversamplingStage::upsamplingFilter();
    const auto& down = OversamplingStage::downsamplingFilter();
    const auto upDirect = allpassCascade (up.direct, up.numDirect, hostZInverse);
    const auto upDelayed = wInverse * allpassCascade (up.delayed, up.numDelayed, hostZInverse);
    const auto downDirect = allpassCascade (down.direct, down.numDirect, hostZInverse);
    const auto downDelayed = wInverse * allpassCascade (down.delayed, down.numDelayed, hostZInverse);

    // The up-sampler writes the direct cascade on the even samples and the delayed one on the
    // odd ones; the down-sampler halves the sum of its direct cascade on the even samples and
    // its delayed one on the odd samples. At -w the odd samples change sign.
    const auto passed = (upDirect + upDelayed) * engineAtPoint (w) * (downDirect + downDelayed);
    const auto folded = (upDirect - upDelayed) * engineAtPoint (-w) * (downDirect - downDelayed);
    return 0.25 * (passed + folded);
}
