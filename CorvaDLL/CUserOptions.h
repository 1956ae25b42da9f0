// CUserOptions: the per-user options of the solution and a free store of
// workspace settings, both in the registry of the current user under
// "Software\Tavlo\Solution\Kesmar 6.0\" ("User Options" and "Workspace"; the
// names are rows 1401-1411 of the core's string table). The options are read
// once when the object is made, served from memory, and written back by
// WriteUserOptions and once more when the object goes.
//
// A stored value that does not read as its kind (a hand-edited flag, number
// or action) is read as the option's default and logged; it never stops the
// solution from starting.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Dispatch.h"
#include "CorvaContext.h"

namespace corva {

class CUserOptions : public ole::Dispatchable<CUserOptions> {
 public:
  // Makes sure both keys exist and loads the options; the defaults follow
  // the host language (TavloApplication.Language) the creator read. A change
  // written back is told to the command handler of the system's context.
  CUserOptions(CorvaContextRef context, std::int32_t hostLanguage);
  // Writes every option back to the registry.
  ~CUserOptions() override;
  CUserOptions(const CUserOptions&) = delete;
  CUserOptions& operator=(const CUserOptions&) = delete;

  // True when the default unit system is inches; never stored.
  bool User_USUnits() const { return usUnits_; }
  void SetUser_USUnits(bool usUnits) { usUnits_ = usUnits; }
  // Distances in inches.
  double User_CompCompSpacing() const { return compCompSpacing_; }
  double User_CompCornerSpacing() const { return compCornerSpacing_; }
  double User_CompEndSpacing() const { return compEndSpacing_; }
  std::int32_t User_DblClickAction() const { return dblClickAction_; }  // pidDblClickOptions
  bool User_TABkey() const { return tabKey_; }
  bool User_ENTERkey() const { return enterKey_; }
  bool User_AutoCorrectGlue() const { return autoCorrectGlue_; }
  bool User_AutoCorrectCR() const { return autoCorrectCR_; }

  // Sets seven options, writes all of them to the registry and tells every
  // command client (KSContextOptionsSettingsChanged). The end spacing keeps
  // the value read at construction.
  void WriteUserOptions(double compCompSpacing, double compCornerSpacing, std::int32_t dblClickAction,
                        bool tabKey, bool enterKey, bool autoCorrectGlue, bool autoCorrectCR);

  // Free settings under "Workspace".
  void StoreWorkspaceSetting(const std::string& keyName, const std::string& keyValue);
  std::string GetWorkspaceSetting(const std::string& keyName, const std::string& defaultValue) const;

  // The host's unit code of the default unit system: 65 (inches) for host
  // language 1033, else 70 (millimetres).
  std::int32_t DefaultUnitSystem() const;

  std::string TypeName() const override { return "CUserOptions"; }
  static void BuildDispatchTable(ole::DispatchTable<CUserOptions>& t);

 private:
  void LoadRegistryNames();
  void EnsureRegistryKeys() const;
  void LoadUserOptions();
  void SaveUserOptions() const;
  std::string OptionsPath() const { return solutionKey_ + optionsKey_; }
  std::string WorkspacePath() const { return solutionKey_ + workspaceKey_; }
  // Reads a flag or a whole number; a value that does not read is the default, logged.
  bool ReadFlag(const std::string& valueName) const;
  std::int32_t ReadAction(const std::string& valueName) const;

  CorvaContextRef context_;
  std::int32_t hostLanguage_ = 1033;
  bool usUnits_ = true;
  double compCompSpacing_ = 0;
  double compCornerSpacing_ = 0;
  double compEndSpacing_ = 0;
  std::int32_t dblClickAction_ = 0;
  bool tabKey_ = true;
  bool enterKey_ = true;
  bool autoCorrectGlue_ = true;
  bool autoCorrectCR_ = true;
  // Registry names (rows 1401-1411).
  std::string solutionKey_;
  std::string optionsKey_;
  std::string workspaceKey_;
  std::string compCompName_;
  std::string compCornerName_;
  std::string compEndName_;
  std::string dblClickName_;
  std::string tabKeyName_;
  std::string enterKeyName_;
  std::string glueName_;
  std::string crName_;
};

}  // namespace corva
