#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/Engine.h"

// The text files the app ships with, found by name the way the app asks for
// them ("AdsConfig", "settings"). The program points them at its assets
// folder and puts in place the texts its check read before the first frame,
// so the run reads each file once; a test or a scenario can put a text in
// place of any file, or make one go missing. Kept per engine so one test's
// texts never leak into the next.
class TextResources : public engine::EngineService {
  public:
    explicit TextResources(engine::Engine& engine);

    // The resources of the current engine; nullptr when there is no engine.
    static TextResources* Current();

    // The folder an engine's resources come from unless it was given its own.
    // Starts as $CITYRUN_ASSETS when that is set; the program sets it once.
    static void SetDefaultDirectory(std::string directory);
    static std::string DefaultDirectory();

    void SetDirectory(std::string directory) { directory_ = std::move(directory); }
    const std::string& directory() const { return directory_; }

    // Wins over the file of that name.
    void SetText(const std::string& name, std::string text);
    // Reads as missing, file or not, until a text is set again.
    void SetMissing(const std::string& name);
    // Back to the file.
    void Forget(const std::string& name);

    // "<folder>/<name>.json", then ".txt", then the bare name. nullopt when
    // there is no such resource, the file cannot be read, or the name tries
    // to leave the folder.
    std::optional<std::string> Load(const std::string& name) const;
    // The resource `name` as Load finds it in `directory` (NAME.json,
    // NAME.txt, then NAME), without an engine: what a run checks before it
    // starts.
    static std::optional<std::string> LoadFrom(const std::string& directory,
                                               const std::string& name);

  private:
    std::string directory_;
    std::map<std::string, std::string> texts_;
    std::set<std::string> missing_;
};
