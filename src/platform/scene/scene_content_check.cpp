/*
 * Collects content problems from two sources: those CheckContent finds itself, and those the load
 * path only logs. Catalogued scenes are built and destroyed in a scratch world, templates and data
 * assets are loaded through Resources, and the remaining JSON files are just parsed. The captured
 * log is read last, once the world is gone. Resources still points at the given root afterwards.
 */
#include "platform/scene/scene_content_check.h"

#include <algorithm>
#include <set>

#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/json_file.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_catalog.h"
#include "platform/scene/scene_description.h"
#include "platform/scene/template_file.h"

namespace kestrel {
namespace {

// The size test comes first, since the subtraction would wrap around for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every regular file under `root` whose name ends in `suffix`, as root-relative paths with '/',
// sorted so that the report reads the same on every machine.
std::vector<std::string> FilesEndingIn(const std::filesystem::path& root,
                                       const std::string& suffix) {
  std::vector<std::string> files;
  // The error_code overloads end the walk instead of throwing, so a missing root gives an empty
  // list.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && EndsWith(it->path().filename().string(), suffix)) {
      files.push_back(std::filesystem::relative(it->path(), root, error).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<std::string> CheckContent(const std::filesystem::path& root) {
  std::vector<std::string> problems;
  // Drops repeats while keeping the order of discovery; the same text can arrive both directly and
  // through the captured log.
  auto add = [&problems](const std::string& text) {
    if (std::find(problems.begin(), problems.end(), text) == problems.end()) {
      problems.push_back(text);
    }
  };

  Resources::SetRoot(root);
  // Declared outside the world's scope, so that lines logged while the world is torn down can
  // still be read below.
  LogCapture capture;
  {
    World world;
    world.MakeCurrent();

    SceneCatalog catalog;
    // The returned errors can be ignored because Load also logs each one, and the log is turned
    // into problems at the end.
    catalog.Load();
    std::set<std::string> listed;
    for (const SceneEntry& entry : catalog.Entries()) {
      const std::string file_name = std::string(SceneCatalog::kFolder) + "/" + entry.file;
      // Recorded before the file is looked for, in the root-relative form that FilesEndingIn
      // returns: "maps/Map0.scene.json" becomes "scenes/maps/Map0.scene.json".
      listed.insert(file_name);
      std::error_code error;
      if (!std::filesystem::is_regular_file(root / file_name, error)) {
        add(std::string(SceneCatalog::kFile) + ": scene " + entry.name + ": file " + file_name +
            " is missing");
        continue;
      }
      SceneParseResult parsed = ReadSceneDescription(file_name, root / file_name);
      std::vector<ContentError> errors = parsed.errors;
      if (parsed.Ok()) {
        // Destroyed before the batch commits, so none of the scene's callbacks ever run.
        CreationBatch batch(world);
        SceneBuildResult built = BuildScene(parsed.description, world, 1);
        // Nothing is lost by overwriting, since parsed.errors is empty whenever the scene gets
        // built.
        errors = built.errors;
        for (ObjectHandle handle : built.roots) {
          world.Destroy(handle.Get());
        }
      }
      for (const ContentError& problem : errors) {
        add(problem.Text());
      }
    }
    for (const std::string& file : FilesEndingIn(root, ".scene.json")) {
      if (listed.count(file) == 0) {
        add(file + ": not listed in " + SceneCatalog::kFile);
      }
    }
    const std::string kTemplate = ".template.json";
    for (const std::string& file : FilesEndingIn(root, kTemplate)) {
      // The result is unused, so a failed load reaches the report only through the log. The name
      // is passed without its suffix: "Planes/plane0.template.json" loads as "Planes/plane0".
      Resources::Load<TemplateFile>(file.substr(0, file.size() - kTemplate.size()));
    }
    const std::string kAsset = ".asset.json";
    for (const std::string& file : FilesEndingIn(root, kAsset)) {
      Resources::Load<DataAsset>(file.substr(0, file.size() - kAsset.size()));
    }
    // The cache is emptied while the scratch world still exists, before the scope ends.
    Resources::Clear();
    for (const std::string& file : FilesEndingIn(root, ".json")) {
      // Scene files were either built or reported as unlisted above, and the other kinds went
      // through their own loaders. The trailing slash keeps a folder such as "localization2" from
      // being skipped.
      if (EndsWith(file, ".scene.json") || EndsWith(file, kTemplate) || EndsWith(file, kAsset) ||
          file == SceneCatalog::kFile ||
          file.rfind(std::string(kLocalizationFolder) + "/", 0) == 0) {
        continue;
      }
      JsonFileResult read = ReadJsonFile(root / file);
      if (!read.Ok()) {
        add(file + ": " + read.error);
      }
      for (const std::string& duplicate : read.duplicate_keys) {
        add(file + ": " + duplicate);
      }
    }
  }
  for (const LogLine& line : capture.Lines()) {
    // Every level except info counts, so a warning from the load path is a problem just as an
    // error is.
    if (line.level != LogLevel::kInfo) {
      add(line.text);
    }
  }
  return problems;
}

}  // namespace kestrel
