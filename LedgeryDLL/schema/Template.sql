-- The fixed tables of a project database. The build makes the template
-- database Template.mdb from this file; a new project copies it and adds
-- its datasheets. Text columns ignore letter case, as every statement of the
-- database library expects; Booleans are -1 (True) and 0 (False).

-- One row per datasheet (its category and stored tag format); a row with a
-- Category and no DatasheetName keeps an empty category in existence.
CREATE TABLE DSInfo (
  DatasheetName TEXT(255) COLLATE NOCASE,
  Category TEXT(255) COLLATE NOCASE,
  TagFormat TEXT COLLATE NOCASE
);

-- One row per field of a datasheet.
CREATE TABLE DSFieldInfo (
  DatasheetName TEXT(255) COLLATE NOCASE,
  FieldName TEXT(255) COLLATE NOCASE,
  ControlType LONG,
  ControlList TEXT COLLATE NOCASE,
  Quickdata BIT,
  UnitType TEXT(255) COLLATE NOCASE,
  StoredUnit TEXT(255) COLLATE NOCASE,
  DisplayUnit TEXT(255) COLLATE NOCASE,
  Precision SHORT,
  InheritedFrom TEXT(255) COLLATE NOCASE,
  BasedOn TEXT(255) COLLATE NOCASE,
  TabStop BIT,
  RequiredField BIT,
  TagMember BIT,
  DefaultValue TEXT(255) COLLATE NOCASE,
  Label TEXT(255) COLLATE NOCASE,
  TabNumber LONG,
  ShapeID LONG
);

-- Units of each unit type; a type's base unit has Multiplier 1 and Offset 0.
CREATE TABLE DSUnits (
  UnitType TEXT(255) COLLATE NOCASE,
  UnitName TEXT(255) COLLATE NOCASE,
  Multiplier DOUBLE,
  Offset DOUBLE
);

-- Substitution tables; the row whose sValue is "_Default" is a table's fallback.
CREATE TABLE DSSubstitutions (
  SubstTable TEXT(255) COLLATE NOCASE,
  sValue TEXT(255) COLLATE NOCASE,
  Substitution TEXT(255) COLLATE NOCASE
);

-- One row per project document.
CREATE TABLE KSProjectFiles (
  FullName TEXT(255) COLLATE NOCASE,
  BareName TEXT(255) COLLATE NOCASE,
  DocType LONG,
  DocSavedStatus BIT
);

-- Exactly one row, ProjectID 1: the project settings.
CREATE TABLE KSProjectProperties (
  ProjectID LONG PRIMARY KEY,
  IntelligentTagsOn BIT,
  ReuseTags BIT,
  ChangeDisplayUnits BIT
);
INSERT INTO KSProjectProperties (ProjectID, IntelligentTagsOn, ReuseTags, ChangeDisplayUnits)
  VALUES (1, -1, 0, -1);

-- The next tag counter per datasheet and combination of counter-field values.
CREATE TABLE KSCombinations (
  DatasheetName TEXT(255) COLLATE NOCASE,
  ValueCombination TEXT(255) COLLATE NOCASE,
  NextCounter LONG
);

-- Kept for older projects; its rows are only ever deleted.
CREATE TABLE KSDuplicateTags (
  DatasheetName TEXT(255) COLLATE NOCASE,
  RecordID TEXT(50) COLLATE NOCASE,
  Tag TEXT(255) COLLATE NOCASE
);
