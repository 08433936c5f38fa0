// Verification report over speakers the model resources were not trained
// on: false acceptance and false rejection at the engine's threshold (0),
// the equal error rate, and how often the enrolled speaker saying another
// phrase or the phrase reordered is refused; for the held-out panel, then for
// a second panel of the same variants on other voices, which shows whether a
// choice made while watching the first holds for other speakers. Not a
// benchmark and not a test: run it by hand after training resources.
//
//   voxprint_verification_report [resource folder] [speakers]
//
// The folder holds vxUBMRes and vxHMMRes (default: the build's trained
// resources); `speakers` takes only the first ones of each panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "generated_resources.h"
#include "verification_trial.h"
#include "voxprint/model_resource.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

double Percent(int part, int whole) { return whole ? 100.0 * part / whole : 0.0; }

// Lowest, median and highest of the scores the engine gave (refused takes
// have none).
void PrintScores(const char* what, std::vector<double> scores) {
  scores.erase(std::remove_if(scores.begin(), scores.end(), [](double v) { return std::isinf(v); }), scores.end());
  std::sort(scores.begin(), scores.end());
  if (scores.empty()) return;
  std::printf("%s scores per frame: lowest %.3f, median %.3f, highest %.3f\n", what, scores.front(),
              scores[scores.size() / 2], scores.back());
}

void PrintPanel(const char* name, const std::vector<std::string>& speakers, const voxtest::TrialFigures& f) {
  std::printf("%s panel\n", name);
  for (const std::string& note : f.notes) std::printf("  %s\n", note.c_str());
  std::printf("speakers enrolled: %d of %zu\n", f.enrolled, speakers.size());
  std::printf("false rejection at 0: %d of %d (%.2f %%)\n", f.falseRejections, f.genuine,
              Percent(f.falseRejections, f.genuine));
  std::printf("false acceptance at 0: %d of %d (%.2f %%)\n", f.falseAcceptances, f.impostor,
              Percent(f.falseAcceptances, f.impostor));
  PrintScores("genuine", f.genuineScores);
  PrintScores("impostor", f.impostorScores);
  std::printf("equal error rate: %.2f %% at a score of %.3f per frame\n", 100 * f.equalErrorRate, f.equalErrorScore);
  std::printf("other or reordered phrase refused: %d of %d (%.2f %%)\n\n", f.otherPhraseRefused, f.otherPhrase,
              Percent(f.otherPhraseRefused, f.otherPhrase));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::string(VOXPRINT_RESOURCE_DIR) + "/" + voxtest::kTrainedCase;
  const std::vector<uint8_t> background = ReadFile(folder + "/" + kEvpBackgroundResName);
  const std::vector<uint8_t> phrase = ReadFile(folder + "/" + kEvpPhraseResName);
  if (background.empty() || phrase.empty()) {
    std::fprintf(stderr, "no resources in %s\n", folder.c_str());
    return 1;
  }
  std::printf("resources: %s\n\n", folder.c_str());
  const struct {
    const char* name;
    const std::vector<std::string>& speakers;
  } panels[] = {{"held-out", voxtest::HeldOutSpeakers()}, {"other-accent", voxtest::OtherAccentSpeakers()}};
  for (const auto& panel : panels) {
    voxtest::TrialPlan plan;
    plan.speakers = panel.speakers;
    if (argc > 2) plan.speakers.resize(std::min(plan.speakers.size(), static_cast<size_t>(std::atoi(argv[2]))));
    PrintPanel(panel.name, plan.speakers, voxtest::RunTrial(background, phrase, plan));
  }
  return 0;
}
