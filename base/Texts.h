#pragma once
#include "base/TextKey.h"

#include <array>

// The texts the code asks the language file for, named after what they say
// (config/text.ini holds them in English). Grouped by the window that shows
// them, or by the core area when no one window does; a text shown by several
// groups is named once, in the group of the lowest layer that uses it. The
// captions that WindowTranslator puts on a window by its section and the
// widgets' tags are not listed here.
namespace varnel::texts {

// Box captions, buttons and checks that every window shares.
namespace dialogs {
inline constexpr TextKey kQuestionCaption{6000, 9};
inline constexpr TextKey kErrorCaption{6000, 10};
inline constexpr TextKey kInformationCaption{6000, 11};
inline constexpr TextKey kOkButton{6000, 1207};
inline constexpr TextKey kCancelButton{6000, 1208};
inline constexpr TextKey kPleaseWait{6000, 108};
inline constexpr TextKey kInvalidTextValue{5000, 40};
inline constexpr TextKey kNotWholeOrZeroInRange{5000, 41};
inline constexpr TextKey kSelectItemFirst{5000, 42};
inline constexpr TextKey kDeleteSelectedRecordsQuestion{5000, 34};
} // namespace dialogs

// The columns of captured data, in the data browser and in the processing
// window's grid, in the order of the data file.
namespace dataColumns {
inline constexpr TextKey kUrl{6000, 146};
inline constexpr TextKey kEmail{6000, 147};
inline constexpr TextKey kTitle{6000, 148};
inline constexpr TextKey kMetaDescription{6000, 149};
inline constexpr TextKey kMetaKeywords{6000, 150};
inline constexpr TextKey kPhone{6000, 151};
inline constexpr TextKey kFax{6000, 152};
inline constexpr std::array<TextKey, 7> kAll{kUrl,          kEmail, kTitle, kMetaDescription,
                                             kMetaKeywords, kPhone, kFax};
} // namespace dataColumns

// The tables' files, opened and backed up at start-up.
namespace tables {
inline constexpr TextKey kCannotOpen{5000, 4};
inline constexpr TextKey kCannotCreate{5000, 95};
inline constexpr TextKey kBackingUp{6000, 153};
inline constexpr TextKey kRestoringBackup{6000, 154};
// A table file found missing or unreadable at start, and what was done.
inline constexpr TextKey kTableMissing{5000, 1233};
inline constexpr TextKey kTableDamaged{5000, 1234};
inline constexpr TextKey kRestoreQuestion{5000, 1235};
inline constexpr TextKey kRestored{5000, 1236};
inline constexpr TextKey kCreatedEmpty{5000, 1237};
inline constexpr TextKey kDamagedKeptAs{5000, 1238};
inline constexpr TextKey kLeftDamaged{5000, 1239};
inline constexpr TextKey kSettingsFileRestored{5000, 1240};
} // namespace tables

// A research's record, as the editor, the list and the processing save it.
namespace research {
inline constexpr TextKey kNotSaved{5000, 2};
inline constexpr TextKey kStartProcessingQuestion{5000, 89};
inline constexpr TextKey kStoreNotOpen{5000, 1228};
inline constexpr TextKey kNotInTable{5000, 1229};
} // namespace research

// The processing run: the research cycle, the processing window and its
// launcher.
namespace processing {
inline constexpr TextKey kStopQuestion{5000, 16};
inline constexpr TextKey kCancelQuestion{5000, 38};
inline constexpr TextKey kStartAddressesRefused{5000, 160};
inline constexpr TextKey kValidDomainsRefuseHosts{5000, 161};
inline constexpr TextKey kNoActiveQuery{5000, 1201};
inline constexpr TextKey kQueryMatchesNoEngine{5000, 47};
inline constexpr TextKey kRunEnded{5000, 92};
inline constexpr TextKey kNoResearchWithId{5000, 125};
inline constexpr TextKey kNoAddressesLeft{5000, 48};
inline constexpr TextKey kWaiting{5000, 57};
inline constexpr TextKey kNextDataFileOpen{5000, 49};
inline constexpr TextKey kOpeningNextDataFile{5000, 50};
inline constexpr TextKey kSavingCapturedData{5000, 51};
inline constexpr TextKey kEndOfPassLine{5000, 52};
inline constexpr TextKey kPreparingNextPass{5000, 53};
inline constexpr TextKey kStoppedByUser{5000, 54};
inline constexpr TextKey kStopping{5000, 55};
inline constexpr TextKey kWaitingForThreads{5000, 56};
inline constexpr TextKey kResearchIsFinished{5000, 45};
// A start that failed without a reason of its own.
inline constexpr TextKey kStartFailed{5000, 162};
inline constexpr TextKey kNoRestartHelper{5000, 1202};
inline constexpr TextKey kPreparingResearch{6000, 140};
inline constexpr TextKey kResearchFinished{6000, 90};
inline constexpr TextKey kThreadName{6000, 33};
inline constexpr TextKey kThreadColumn{6000, 30};
inline constexpr TextKey kProgressColumn{6000, 31};
inline constexpr TextKey kStatusColumn{6000, 32};
inline constexpr TextKey kUrlColumn{6000, 53};
inline constexpr TextKey kForbidAddressCaption{6000, 105};
inline constexpr TextKey kForbidAddressPrompt{6000, 106};
inline constexpr TextKey kDataFileNotCreated{5000, 1222};
inline constexpr TextKey kNotAnEngineId{5000, 1223};
inline constexpr TextKey kPassNotEnded{5000, 1224};
inline constexpr TextKey kRowLost{5000, 1225};
inline constexpr TextKey kDataFileClosed{5000, 1230};
} // namespace processing

// A capture thread's status line and the filters' verdicts in the log.
namespace capture {
inline constexpr TextKey kFetchingPage{6000, 70};
inline constexpr TextKey kStoringData{6000, 71};
inline constexpr TextKey kFinished{6000, 72};
inline constexpr TextKey kBytesReceived{6000, 73};
inline constexpr TextKey kPageFetched{6000, 74};
inline constexpr TextKey kPageAccessError{6000, 75};
inline constexpr TextKey kReceivingData{6000, 56};
inline constexpr TextKey kExtractingData{6000, 77};
inline constexpr TextKey kFilteringData{6000, 88};
inline constexpr TextKey kRefusedByRobots{6000, 1700};
inline constexpr TextKey kRobotsTxt{6000, 1701};
inline constexpr TextKey kPageAccepted{6000, 121};
inline constexpr TextKey kPageRefusedNoneOf{6000, 122};
inline constexpr TextKey kPageRefused{6000, 123};
inline constexpr TextKey kPageContentTest{6000, 124};
inline constexpr TextKey kContentFilter{6000, 125};
inline constexpr TextKey kEmailAccepted{6000, 126};
inline constexpr TextKey kEmailRefusedDomain{6000, 1500};
inline constexpr TextKey kEmailFilter{6000, 127};
inline constexpr TextKey kUrlAccepted{6000, 128};
inline constexpr TextKey kUrlRefusedNoneOf{6000, 129};
inline constexpr TextKey kUrlRefused{6000, 130};
inline constexpr TextKey kUrlRefusedDomain{6000, 131};
inline constexpr TextKey kUrlRefusedBinary{6000, 132};
inline constexpr TextKey kUrlFilter{6000, 133};
} // namespace capture

// The research list.
namespace researchList {
inline constexpr TextKey kCreatedColumn{6000, 37};
inline constexpr TextKey kNameColumn{6000, 38};
inline constexpr TextKey kStateColumn{6000, 39};
inline constexpr TextKey kKindColumn{6000, 40};
inline constexpr TextKey kDescriptionColumn{6000, 42};
inline constexpr TextKey kNotProcessed{6000, 93};
inline constexpr TextKey kInProgress{6000, 95};
inline constexpr TextKey kFinished{6000, 96};
inline constexpr TextKey kSearchEngines{6000, 97};
inline constexpr TextKey kListOfSites{6000, 98};
inline constexpr TextKey kDeletingResearch{6000, 99};
inline constexpr TextKey kDeleteQuestion{5000, 44};
inline constexpr TextKey kNotAResearchId{5000, 1231};
} // namespace researchList

// The sites a research has still to visit.
namespace frontierViewer {
inline constexpr TextKey kUrlColumn{6000, 34};
inline constexpr TextKey kLevelColumn{6000, 35};
inline constexpr TextKey kLinkTypeColumn{6000, 36};
inline constexpr TextKey kInternal{6000, 57};
inline constexpr TextKey kExternal{6000, 58};
inline constexpr TextKey kRows{6000, 119};
inline constexpr TextKey kCurrentRow{6000, 120};
inline constexpr TextKey kNoMatchingAddress{5000, 43};
} // namespace frontierViewer

// The research editor and the creation, copy and change of a research.
namespace researchEditor {
inline constexpr TextKey kNewResearchTitle{6000, 2};
inline constexpr TextKey kEditResearchTitle{6000, 6};
inline constexpr TextKey kCopyResearchTitle{6000, 1204};
inline constexpr TextKey kEngineColumn{6000, 17};
inline constexpr TextKey kIdColumn{6000, 18};
inline constexpr TextKey kResearchNameLabel{400, 13};
inline constexpr TextKey kInternalLinksLabel{400, 36};
inline constexpr TextKey kExternalLinksLabel{400, 37};
inline constexpr TextKey kSplitEveryLabel{400, 39};
inline constexpr TextKey kLinksPerPageLabel{400, 55};
inline constexpr TextKey kShowGeneration{400, 65};
inline constexpr TextKey kGenerate{400, 69};
inline constexpr TextKey kHideGeneration{400, 70};
inline constexpr TextKey kGenerationInvalid{400, 71};
inline constexpr TextKey kStopGeneration{400, 72};
inline constexpr TextKey kNotChanged{5000, 28};
inline constexpr TextKey kExternalLevelsNotWhole{5000, 20};
inline constexpr TextKey kInternalLevelsOrLinksNotWhole{5000, 21};
inline constexpr TextKey kSaveChangesQuestion{5000, 88};
inline constexpr TextKey kKeywordsNeeded{5000, 90};
inline constexpr TextKey kNameTaken{5000, 93};
inline constexpr TextKey kSitesNeedHttp{5000, 121};
inline constexpr TextKey kNameNotChecked{5000, 1220};
inline constexpr TextKey kLabelListsNotSaved{5000, 1221};
} // namespace researchEditor

// The search engine registry and the search engine editor.
namespace engines {
inline constexpr TextKey kNewEngineTitle{6000, 3};
inline constexpr TextKey kChangeEngineTitle{6000, 4};
inline constexpr TextKey kNameColumn{6000, 43};
inline constexpr TextKey kUnionColumn{6000, 44};
inline constexpr TextKey kQuoteColumn{6000, 45};
inline constexpr TextKey kResultsBeginColumn{6000, 46};
inline constexpr TextKey kResultsEndColumn{6000, 47};
inline constexpr TextKey kQueryDescriptionColumn{6000, 48};
inline constexpr TextKey kQueryAddressColumn{6000, 49};
inline constexpr TextKey kKeywordFormatNone{6000, 50};
inline constexpr TextKey kKeywordFormatType1{6000, 51};
inline constexpr TextKey kKeywordFormatType2{6000, 52};
inline constexpr TextKey kNoEngineMatches{6000, 117};
inline constexpr TextKey kCheckIdentificationTexts{6000, 118};
inline constexpr TextKey kNameLabel{300, 4};
inline constexpr TextKey kUnionLabel{300, 5};
inline constexpr TextKey kQuoteLabel{300, 6};
inline constexpr TextKey kResultsBeginLabel{300, 7};
inline constexpr TextKey kResultsEndLabel{300, 8};
inline constexpr TextKey kIdentificationLabel{300, 11};
inline constexpr TextKey kLinkTagLabel{300, 12};
inline constexpr TextKey kLinksMustNotContainLabel{300, 13};
inline constexpr TextKey kQueryLacksSearchKey{5000, 10};
inline constexpr TextKey kQueryNotChecked{5000, 11};
inline constexpr TextKey kDeleteEngineQuestion{5000, 12};
inline constexpr TextKey kQueryNotDeleted{5000, 13};
inline constexpr TextKey kDeleteQueryQuestion{5000, 14};
inline constexpr TextKey kQueryNotChanged{5000, 15};
inline constexpr TextKey kQueryNotFound{5000, 94};
} // namespace engines

// The captured-data browser: loading data files and the clean-up operations.
namespace browser {
inline constexpr TextKey kResearchColumn{6000, 21};
inline constexpr TextKey kFilesColumn{6000, 22};
inline constexpr TextKey kLastProcessedColumn{6000, 23};
inline constexpr TextKey kFolderColumn{6000, 24};
inline constexpr TextKey kDescriptionColumn{6000, 25};
inline constexpr TextKey kIdColumn{6000, 26};
inline constexpr TextKey kRecords{6000, 83};
inline constexpr TextKey kRecord{6000, 84};
inline constexpr TextKey kFile{6000, 113};
inline constexpr TextKey kOf{6000, 114};
inline constexpr TextKey kRecordsRead{6000, 115};
inline constexpr TextKey kOpeningXmlFile{6000, 116};
inline constexpr TextKey kNoSeparatorChosen{5000, 31};
inline constexpr TextKey kFilesNotLoaded{5000, 32};
inline constexpr TextKey kNotJsonObjects{5000, 1600};
inline constexpr TextKey kProcessingRecords{6000, 144};
inline constexpr TextKey kRecordsKept{6000, 141};
inline constexpr TextKey kRecordsExamined{6000, 142};
inline constexpr TextKey kRecordsChanged{6000, 143};
inline constexpr TextKey kEmailsRemoved{6000, 145};
inline constexpr TextKey kListingEmails{6000, 177};
inline constexpr TextKey kEmails{6000, 178};
inline constexpr TextKey kEmailsExamined{6000, 1210};
inline constexpr TextKey kRepeated{6000, 1211};
inline constexpr TextKey kInvalidEmails{6000, 1212};
inline constexpr TextKey kExamined{6000, 1213};
inline constexpr TextKey kChanged{6000, 1216};
inline constexpr TextKey kRepeatedEmailsRemoved{5000, 33};
inline constexpr TextKey kRecordsChangedReport{5000, 35};
inline constexpr TextKey kOperationFinished{5000, 100};
inline constexpr TextKey kStoppedByUser{5000, 1214};
inline constexpr TextKey kInvalidEmailsDeleted{5000, 1215};
inline constexpr TextKey kNotATextFile{5000, 1217};
inline constexpr TextKey kDeleteForeignDomainQuestion{5000, 99};
inline constexpr TextKey kUrlToDomainQuestion{5000, 101};
inline constexpr TextKey kUrlToEmailDomainQuestion{5000, 103};
inline constexpr TextKey kDeleteListedEmailsQuestion{5000, 104};
inline constexpr TextKey kTitleToCompanyQuestion{5000, 120};
inline constexpr TextKey kDeleteInvalidEmailsQuestion{5000, 122};
inline constexpr TextKey kDeleteRepeatedEmailsQuestion{5000, 154};
inline constexpr TextKey kEditsNotWritten{5000, 1227};
} // namespace browser

// The browser's custom filter.
namespace customFilter {
inline constexpr TextKey kContains{6000, 60};
inline constexpr TextKey kDoesNotContain{6000, 61};
inline constexpr TextKey kEqualTo{6000, 62};
inline constexpr TextKey kDifferentFrom{6000, 63};
inline constexpr TextKey kBeginsWith{6000, 64};
inline constexpr TextKey kDoesNotBeginWith{6000, 65};
inline constexpr TextKey kEndsWith{6000, 66};
inline constexpr TextKey kDoesNotEndWith{6000, 67};
inline constexpr TextKey kAnd{6000, 68};
inline constexpr TextKey kOr{6000, 69};
} // namespace customFilter

// The export window and the export's progress.
namespace dataExport {
inline constexpr TextKey kTitle{6000, 7};
inline constexpr TextKey kExportingRecords{6000, 109};
inline constexpr TextKey kFileWritten{6000, 110};
inline constexpr TextKey kExportingTextRecords{6000, 111};
inline constexpr TextKey kSavingXmlFile{6000, 112};
inline constexpr TextKey kExportFinished{6000, 134};
inline constexpr TextKey kExportCaption{6000, 135};
inline constexpr TextKey kExportFailed{5000, 152};
inline constexpr TextKey kReplaceFilesQuestion{5000, 153};
inline constexpr TextKey kRowsLeftOut{5000, 1226};
} // namespace dataExport

// The list of a research's data files.
namespace dataFiles {
inline constexpr TextKey kFileNameColumn{6000, 27};
inline constexpr TextKey kTypeColumn{6000, 28};
inline constexpr TextKey kSizeColumn{6000, 29};
inline constexpr TextKey kDateColumn{6000, 87};
} // namespace dataFiles

// The replace-text window.
namespace replaceText {
inline constexpr TextKey kTitle{6000, 8};
} // namespace replaceText

// The e-mail list window.
namespace emailList {
inline constexpr TextKey kChangeSeparatorCaption{6000, 179};
inline constexpr TextKey kSeparatorToReplace{6000, 180};
inline constexpr TextKey kNewSeparator{6000, 181};
inline constexpr TextKey kCopied{5000, 119};
} // namespace emailList

// The directory browser and the downloads of its categories.
namespace directory {
inline constexpr TextKey kSearchDirectories{6000, 158};
inline constexpr TextKey kDownloadingCategory{6000, 155};
inline constexpr TextKey kReadingSubCategories{6000, 156};
inline constexpr TextKey kExtractingSubItems{6000, 157};
inline constexpr TextKey kRefreshingCategory{6000, 159};
inline constexpr TextKey kDeletingSubCategories{6000, 160};
inline constexpr TextKey kRemovingSubCategories{6000, 161};
inline constexpr TextKey kStoringCategoryAgain{6000, 162};
inline constexpr TextKey kDownloadingCategoryAgain{6000, 163};
inline constexpr TextKey kDirectory{6000, 164};
inline constexpr TextKey kRefreshingDirectory{6000, 165};
inline constexpr TextKey kLoadingCategories{6000, 166};
inline constexpr TextKey kSelectedLinks{6000, 167};
inline constexpr TextKey kCurrentLine{6000, 168};
inline constexpr TextKey kDeletingCategory{6000, 169};
inline constexpr TextKey kAddingLinks{6000, 170};
inline constexpr TextKey kSites{6000, 171};
inline constexpr TextKey kCurrentSite{6000, 172};
inline constexpr TextKey kAddingSubItemLinks{6000, 173};
inline constexpr TextKey kUrlColumn{6000, 174};
inline constexpr TextKey kDescriptionColumn{6000, 175};
inline constexpr TextKey kDownloadNowQuestion{5000, 107};
inline constexpr TextKey kDownloadAgainQuestion{5000, 108};
inline constexpr TextKey kSelectLinesToDelete{5000, 109};
inline constexpr TextKey kDeleteLinesQuestion{5000, 110};
inline constexpr TextKey kRootNotDeletable{5000, 111};
inline constexpr TextKey kDeleteCategoryQuestion{5000, 112};
inline constexpr TextKey kStopQuestion{5000, 113};
inline constexpr TextKey kCreateResearchQuestion{5000, 114};
inline constexpr TextKey kNoLinksForResearch{5000, 115};
inline constexpr TextKey kExportLinksQuestion{5000, 116};
inline constexpr TextKey kLinksExported{5000, 117};
inline constexpr TextKey kNoLinksToExport{5000, 118};
inline constexpr TextKey kPageNotDownloaded{2400, 49};
inline constexpr TextKey kChooseDirectoryHint{2400, 66};
// The status-bar hints of the commands.
inline constexpr TextKey kRefreshDirectoryHint{2400, 50};
inline constexpr TextKey kDownloadCategoryHint{2400, 51};
inline constexpr TextKey kFirstLevelHint{2400, 52};
inline constexpr TextKey kAllSubItemsHint{2400, 53};
inline constexpr TextKey kRefreshCategoryHint{2400, 54};
inline constexpr TextKey kDeleteCategoryHint{2400, 55};
inline constexpr TextKey kStopHint{2400, 56};
inline constexpr TextKey kAddLinksHint{2400, 57};
inline constexpr TextKey kAddSubItemLinksHint{2400, 58};
inline constexpr TextKey kCreateResearchHint{2400, 59};
inline constexpr TextKey kExportLinksHint{2400, 60};
inline constexpr TextKey kCloseHint{2400, 61};
inline constexpr TextKey kHelpHint{2400, 62};
inline constexpr TextKey kOpenSiteHint{2400, 63};
inline constexpr TextKey kLoadSelectionHint{2400, 64};
inline constexpr TextKey kDeleteSelectedLinesHint{2400, 65};
inline constexpr TextKey kStoreStepFailed{5000, 1232};
} // namespace directory

// The processing log window.
namespace processLog {
inline constexpr TextKey kDateTimeColumn{6000, 12};
inline constexpr TextKey kMessageColumn{6000, 13};
inline constexpr TextKey kDetailColumn{6000, 14};
inline constexpr TextKey kSourceColumn{6000, 15};
inline constexpr TextKey kKindColumn{6000, 16};
inline constexpr std::array<TextKey, 5> kColumns{kDateTimeColumn, kMessageColumn, kDetailColumn,
                                                 kSourceColumn, kKindColumn};
inline constexpr TextKey kTooManyConnectionErrors{5000, 46};
} // namespace processLog

// The log settings.
namespace logSettings {
inline constexpr TextKey kMaximumEntries{1100, 17};
} // namespace logSettings

// The system settings window and the check of config.ini at start-up.
namespace settings {
inline constexpr TextKey kTitle{1800, 2};
inline constexpr TextKey kExportFolderLabel{1800, 8};
inline constexpr TextKey kTextsFileLabel{1800, 9};
inline constexpr TextKey kMaxPageSizeLabel{1800, 10};
inline constexpr TextKey kConnectionErrorsLabel{1800, 12};
inline constexpr TextKey kHttpTimeOutLabel{1800, 13};
inline constexpr TextKey kSearchKeyLabel{1800, 15};
inline constexpr TextKey kFrontierProcessesLabel{1800, 16};
inline constexpr TextKey kCaptureThreadsLabel{1800, 17};
inline constexpr TextKey kRestartAfterLabel{1800, 21};
inline constexpr TextKey kProxyPortLabel{1800, 23};
inline constexpr TextKey kSocks5PortLabel{1800, 26};
inline constexpr TextKey kRequestsPerHostLabel{1800, 30};
inline constexpr TextKey kHostPauseLabel{1800, 31};
inline constexpr TextKey kNotWholeInRange{5000, 150};
inline constexpr TextKey kInvalidSettingsReplaced{5000, 151};
inline constexpr TextKey kGoingOnWithReadValues{5000, 124};
} // namespace settings

// The system texts editor.
namespace textsEditor {
inline constexpr TextKey kSectionColumn{6000, 19};
inline constexpr TextKey kTextColumn{6000, 20};
inline constexpr TextKey kFilterCaption{6000, 138};
inline constexpr TextKey kFilterPrompt{6000, 139};
inline constexpr TextKey kSaved{5000, 36};
inline constexpr TextKey kNotSaved{5000, 37};
} // namespace textsEditor

// The main window, its close question and the splash window.
namespace mainWindow {
inline constexpr TextKey kAbout{5000, 87};
inline constexpr TextKey kCloseQuestion{5000, 3};
inline constexpr TextKey kResearchesButton{6000, 183};
inline constexpr TextKey kWizardButton{6000, 184};
inline constexpr TextKey kDirectoriesButton{6000, 185};
inline constexpr TextKey kExportedDataButton{6000, 186};
inline constexpr TextKey kSettingsButton{6000, 187};
inline constexpr TextKey kExitButton{6000, 188};
inline constexpr TextKey kSplashTagline{6000, 1218};
inline constexpr TextKey kSplashBuild{6000, 1219};
} // namespace mainWindow

// The check for a newer version.
namespace update {
inline constexpr TextKey kNoUpdate{5000, 106};
inline constexpr TextKey kNewVersionQuestion{5000, 123};
inline constexpr TextKey kServerUnreachable{5000, 1203};
} // namespace update

// The help window.
namespace help {
inline constexpr TextKey kPageNotFound{5000, 1205};
inline constexpr TextKey kNoProgramToOpen{5000, 1206};
} // namespace help

// The research wizard.
namespace wizard {
inline constexpr TextKey kNoDirectoryTip{2700, 8};
} // namespace wizard

// The restart helper's window.
namespace restarter {
inline constexpr TextKey kTitle{3000, 1};
inline constexpr TextKey kRestarting{3000, 2};
inline constexpr TextKey kClose{3000, 3};
} // namespace restarter

} // namespace varnel::texts
