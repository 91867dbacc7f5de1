// TFrame: the application's frame window and the one holder of the run-time state of the programmer
// connection and of the operator's work that is not in the job record (pure/profile.h). Its member
// functions are defined in the folder of the area that owns them: app/ (frame, main screen,
// messages, device database, prompts and gauge, help, settings, profiles, file commands), engine/
// (link, protocol, operations, formats, download, upload) and ui/ (command handlers, enabling rule,
// dialog drivers). The logic that needs no window lives in free functions that these members call.
//
// Texts keep the sizes below (they decide what is cut where); copy into them only with copyText
// (pure/textutil.h). Every data member is public: dialogs and small windows reach the state through
// the application object's frame.
#pragma once

#include <QWidget>  // platform/window.h holds a QPointer<QWidget>, which needs the whole class
#include <cstdint>

#include "app/messages.h"
#include "app/profile.h"
#include "pure/replies.h"
#include "app/timer.h"
#include "platform/messagemap.h"
#include "platform/window.h"

class TPrinter;
class TStatusBar;
class TControlBar;
class TGauge;
class TToolTipText;
class TLogoWindow;
class GFComWin3;
class GFSerial;
class GFDataFormat;
class GFLineStatus;

// readProfile's result for a profile whose contents cannot be loaded.
constexpr short PROFILE_REFUSED = 3;

class TFrame : public TDecoratedFrame {
public:
    // ---- frame core: construction, sizing, programmer search ----
    // Builds the frame and its run-time state (device database, timer, printer, job defaults,
    // settings, port count, accelerators); may end the program.
    TFrame(TWindow* parent, const char* title, TWindow* client, bool trackMenuSelection);
    // Deletes the timer and the printer and closes the link.
    ~TFrame() override;
    // Sizes the frame to its client window and bars and moves it to the top-left corner.
    void SetupWindow() override;
    // Programmer search with (1) or without (0) the splash window: 1 found, 2 Exit chosen.
    short initProgrammer(int withLogo);
    // Tries the link until the programmer answers (1) or the operator chooses Exit (2).
    short findProgrammer(int port, long baud);

    // ---- program entry: message pump inside operations ----
    // Watches Esc and, unless noPump, dispatches waiting window messages.
    void processMessages();

    // ---- message texts and result mapping ----
    // The text of a message id in the one shared msgBuffer (or ""); valid until the next call.
    static const char* getMsg(int id);
    // Shows the text of a programmer result code under an operation kind (OP_*); resultBytes is
    // null or RESULT_BYTES_SIZE bytes (app/messages.h).
    void errorHandler(short code, short kind, const unsigned char* resultBytes);

    // ---- device database ----
    // Reads the database file into the tables: 1 read, 0 it does not open.
    static short readDeviceDB(const char* path);
    // The family of a device name, or "".
    static const char* getDeviceFamily(const char* name);
    // The algorithm base name of a device name, or "".
    static const char* getDeviceAlgo(const char* name);
    // The size text of a device name, or "".
    static const char* getDeviceSize(const char* name);
    // The number of entries in the tables.
    static short getDBSize();

    // ---- main screen and status line ----
    // Rewrites every value field of the main screen from the job state.
    void drawDeviceArea();
    // Shows the job's quantity in the main screen's quantity field.
    void drawQuantity();
    // Shows a status text in the status bar (in the splash caption while the logo is up).
    void displayStatus(const char* text);
    // Forgets the selected device, checksums and counts, and redraws.
    void resetMenu();

    // ---- prompts, progress gauge and handler mode ----
    // The default beep, when sound is on.
    void beep();
    // A message inside an operation, timer paused; Cancel aborts when abortOnCancel; returns 0.
    short messagePrompt(const char* text, int abortOnCancel, int kind);
    // A message outside operations, timer paused: 1 OK (or start request), 2 Cancel.
    int messageBox(const char* text, int kind);
    // The way most failures are told: a beep (unless withBeep is false), then the text of a message
    // id in a warning box. Returns the box's result.
    int warnMessage(int msgId, bool withBeep = true);
    // Opens the progress gauge for total steps and sets busyFlag (no-op while open).
    void openScale(unsigned long total);
    // Advances the gauge one step.
    void displayScale();
    // Closes the gauge (with its last step when complete is 1) and clears busyFlag.
    void closeScale(int complete);
    // Switches part-handler mode on.
    void enableHandler();
    // Switches part-handler mode off.
    void disableHandler();
    // The common body of enableHandler (1) and disableHandler (0).
    void switchHandlerMode(short on);
    // Tells the programmer the handler mode: 1 acknowledged or nothing to send, 0 failed.
    short sendHandlerCommand();

    // ---- status-line help, tool tips, context help ----
    // Menu selection (also control-bar pointer enter/leave): status text and tool tip.
    void EvMenuSelect(UINT menuItemId, UINT flags, HMENU menu);
    // Menu idle: F1 held in an open menu turns on help mode.
    void EvEnterIdle(UINT source, TWindow* window);
    // Shows the tool tip of a control-bar button.
    void insertToolTip(int id);
    // Removes the tool tip if one is shown.
    void removeToolTip();
    // Opens the help file at a context number.
    void displayHelp(uint32_t context);
    // Help > Contents.
    void CmHelpSearch();

    // ---- settings file ----
    // Reads appDir/name: 1 read, 0 it does not open.
    short readIniFile(const char* name);
    // Writes appDir/name: 1 written, 0 it cannot be created.
    short writeIniFile(const char* name);

    // ---- profile files ----
    // The whole profile creation sequence.
    void createProfile();
    // The save dialog: 1 saved or tried, 7 Change, 2 cancelled.
    short saveProfile();
    // Writes profileDir/name: 1 written, 0 it cannot be created.
    short writeProfile(const char* name);
    // Reads profileDir/name into the job state: 1 read, 0 it does not open, PROFILE_REFUSED its
    // contents were refused (told, and nothing taken).
    short readProfile(const char* name);
    // Asks for a profile, reads it and sets the programmer up.
    void loadProfile();
    // Asks for a profile and deletes it after a question.
    void deleteProfile();

    // ---- design-file open, RAM save and append ----
    // Open File: 1 chosen (and, unless forProfile, downloaded or tried), 2 cancelled.
    short openFile(int forProfile);
    // Save RAM to File: 2 when cancelled.
    short createAFile();
    // Append Data.
    void appendData();

    // ---- serial link ----
    // Probes COM1 to COM4, fills portName and portList: the number found.
    short getCommPorts();
    // Builds the link objects on port 0..3: 1 open, 0 failed.
    short initComm(short port);
    // Deletes the link objects that exist, closing the port.
    void deinitComm();
    // Opens the port (or each found port for -1) and brings the programmer to the rate (-1 AUTO).
    short initSerialComm(short port, long baud);
    // Resets the programmer and climbs from 9600 to 38400: the rate reached, 0 not found.
    long autoBaud(short port);
    // Tells the programmer a rate, switches the port and confirms: 1 confirmed.
    short setBaud(long rate);
    // Resets the programmer and brings it to baudTable[index]: 1 confirmed.
    short restoreBaud(short index);
    // Changes the PC side's rate only: the kit's result, 0 when the link is down.
    long setCommBaud(long rate);
    // Sends one byte: 0 when an abort came while the output queue was full, else 1.
    short txChar(unsigned char c);
    // Waits for one byte: 0..255, or RX_ABORTED.
    short rxChar();
    // 1 when the link is up, no abort is pending and a byte waits.
    short rxCharReady();
    // Waits up to ms for a byte without dispatching messages: 1 a byte waits, 0 not.
    short waitForRx(short ms);
    // One poll of messages, Esc and the operation time-out: the abort flag.
    short isAbort();
    // Sends the abort byte with flushes around it.
    void sendAbortCommand();
    // Waits ms milliseconds.
    void delayMS(long ms);
    // No effect; part of the operations' clean-up.
    void flushKB();

    // ---- programmer protocol and handshake ----
    // The handshake; showError 1 reports a failure: 1 the programmer answered.
    short connectTest(int showError);
    // The reset pulse.
    void resetProg();
    // Options > Reset.
    void resetProgrammer();
    // Reads the socket-adapter id: 1 read, 0 failed.
    short readIDReg(unsigned char* id);

    // ---- configuration and algorithm download ----
    // Resets the job state, configures the gate array, loads the algorithm: 1 both loaded.
    short downloadGATRAandAlgo(const char* device);
    // The configuration file to use for a device, or "" (adapter question cancelled, id unread).
    void processGatraFile(const char* device, char (&path)[FILE_PATH_SIZE]);
    // The gate-array configuration exchange with a file: 1 configured.
    short reconfigureGATRA(const char* path);

    // ---- device operations ----
    // Load Master.
    void loadDevice();
    // Blank Check.
    void blankCheck();
    // Signature String.
    void signatureString();
    // Device Checksum.
    void deviceChecksum();
    // Verify.
    void verifyDevice();
    // A security command ('@', 'Y', 'Z', '['), inside programming when inlineRun: the result byte.
    short secureDevice(int inlineRun, int command);
    // Checksum of the image in programmer RAM into fileChecksum.
    void imageChecksum();
    // Erase: the result byte (0 erased).
    short eraseDevice();
    // Device information into deviceInfo: 1 read, 0 failed.
    short getDeviceInfo();
    // Waits for the first reply byte, stepping the gauge and pumping messages.
    void waitForByte();
    // The retry rule for adapter and socket codes: 0 retry the exchange, 1 go on.
    short preProcessResult(int result);
    // Waits for the part handler.
    void findHandler();
    // Tells the part handler: pass.
    void sendPassHandler();
    // Tells the part handler: fail.
    void sendFailHandler();

    // ---- program operation ----
    // Program with the quantity loop.
    void programDevice();
    // The prompt to insert the next device; Cancel aborts.
    void insertPrompt(long quantity, long deviceNumber);

    // ---- design-file formats ----
    // The format code (FMT_*, pure/formats.h) of a path's extension.
    short getFileFormat(const char* path);
    // The data length of a file in a format; 0 when it does not open.
    uint32_t getFileLength(const char* path, short format);
    // 1 when the JEDEC transmission checksum matches.
    short checkFileChecksum(const char* path);
    // 0 for a Tektronix file and a device of more than 65535 bytes, else 1.
    short isValidTek(const char* path);
    // 1 when an Intel record line is valid.
    short checkMcsRecord(const char* line);
    // 1 when an S1, S2 or S3 record line's checksum matches.
    short checkExoRecord(const char* line);
    // 1 when every Tektronix record passes both sums; lineNumber: lines read (the failing one).
    short checkTekChecksum(const char* path, uint32_t* lineNumber);

    // ---- download into programmer RAM ----
    // Downloads a file at a start address, with its own gauge when ownGauge: 1 written.
    short binaryDownload(const char* path, short ownGauge, uint32_t start);
    // An Intel file record by record: 1 done.
    short mcsDownload(const char* path, uint32_t start);
    // A Motorola file record by record: 1 done.
    short exoDownload(const char* path, uint32_t start);
    // The JEDEC exchange: 1 loaded.
    short jedecDownload(const char* path);
    // Sends a text byte by byte, stepping the gauge.
    void txString(const char* text);
    // An L line: the fuse number, and the fuse characters into fuses.
    long processLine(const char* line, char (&fuses)[1024]);

    // ---- upload from programmer RAM ----
    // Writes programmer RAM to a file in the path's format: 1 written completely.
    short binaryUpload(const char* path);

    // ---- command handlers and enabling rule ----
    void CmFileSelectDevice();       // Select Device
    void CmFileDesignFile();         // Open File
    void CmFileCreateFile();         // Save RAM to File
    void CmOptionsAppend();          // Append Data
    void CmOptionsSaveSettings();    // Save Settings
    void CmFileProfileLoad();        // Profile > Load
    void CmFileProfileCreate();      // Profile > Create
    void CmFileProfileDelete();      // Profile > Delete
    void CmQuit();                   // Exit
    void CmOptionsProgram();         // Program
    void CmOptionsVerify();          // Verify
    void CmOptionsLoad();            // Load Master
    void CmOptionsBlank();           // Blank Check
    void CmOptionsSignature();       // Signature String
    void CmOptionsChecksum();        // Device Checksum
    void CmOptionsCalibrate();       // Auto-Calibration
    void CmOptionsDiagnostics();     // Diagnostics
    void CmOptionsReset();           // Reset Programmer
    void CmOptionsHandlerOn();       // Autohandler Mode > On
    void CmOptionsHandlerOff();      // Autohandler Mode > Off
    void CmOptionsCommunications();  // Communications
    void CmOptionsSoundOn();         // Sound > On
    void CmOptionsSoundOff();        // Sound > Off
    void CmHelpAbout();              // About
    void CmAbortOperation();         // Abort
    void CmDeviceInfo();             // Device Information (accelerator only)
    void CmInitialize();             // the first programmer search, posted at start
    void CmReInitialize();           // a programmer search without splash
    // Enables or disables the device, file and handler commands.
    void CommandEnabler(TCommandEnabler& ce);
    // Shows the splash window.
    void CmLogoOn();
    // Removes the splash window.
    void CmLogoOff();
    // Selects a device by part number: 1 selected and set up, 0 unknown, else the download's result.
    short autoSelect(const char* partNumber);
    // Checks, names and downloads a design file given by path: 1 done, 0 refused or failed.
    short autoDownload(const char* path);
    // Downloads the device's configuration, algorithm and design file again.
    short reloadSetup();

    // ---- lot information and printed lot summary ----
    // Lot Summary.
    void CmFileLog();
    // The lot-information dialog: 1 OK, 2 Cancel.
    int printLog();

    // ---- about box and device information ----
    // The about box.
    void aboutDlgBox(int show);
    // The device-information dialog.
    void showDeviceInfo();

    // ---- device selection ----
    // The device dialog: 1 chosen (and set up unless forProfile), 2 cancelled or set-up failed.
    int selectDevice(int forProfile);
    // Index of the first device equal to text, or beginning with it (prefixMatch), ignoring case;
    // getDBSize() when none.
    int getItemIndex(const char* text, int prefixMatch);

    // ---- design-file selection and checking ----
    // The file dialog: 1 chosen (name.ext into fileName, directory into curDir), 2 cancelled,
    // 7 ignored.
    int selectFile(char (&fileName)[20], int titleId, int filterIndex, int filterKind, int flags);
    // The file dialog that accepts only a design file fitting the device: 1, 2 or 7 as above.
    int checkFile(char (&fileName)[20], int titleId, int filterIndex, int filterKind, int flags);

    // ---- profile option dialogs ----
    // The profile's security or polarity choice: 1 OK, 2 Cancel.
    int profileOptions();

    // ---- programming option dialogs ----
    // "Program Over Non Blank Device?": 1 Continue, 4 Retry, 2 Cancel.
    int displayOptions();
    // "File Appended": 1 Program, 4 Create A File, 2 Cancel.
    int appendOptions();

    // ---- communications dialogs ----
    // Port and baud rate; reinit 1 re-opens the link: 1 OK, 2 Cancel.
    int commSetupDialog(int reinit);
    // The programmer does not answer: 1 Retry, 6 Setup, 7 Exit, 2 Esc.
    int initPortOptions();

    // ---- message dialogs ----
    // The message box of a kind (1 warning, 2 question, 3 information): 1 OK or start request, 2.
    int messageDialog(const char* text, int kind);
    // A question: 1 OK, 2 Cancel.
    int msgBox(const char* text);
    // The erase offer: 1 Erase, 2 No.
    int eraseDialog(const char* text);

    // ---- diagnostics and auto-calibration ----
    // The diagnostics dialog.
    void diagDialog();
    // The auto-calibration dialog.
    void autoCalibrateDialog();

    // ---- data, in this order ----
    Timer* timer = nullptr;               // the operation time-out, owned
    short abortOnCancel = 0;              // abortOnCancel of the latest prompt
    TLogoWindow* logoWindow = nullptr;    // the splash window, valid while logoShown
    short logoShown = 0;                  // the splash window is up
    short portCount = 0;                  // serial ports that opened at start-up
    TToolTipText* toolTip = nullptr;      // the tool tip, owned; null when none
    TPrinter* printer = nullptr;          // the printer object, owned
    short helpMode = 0;                   // the next menu command shows its help topic
    TStatusBar* statusBar = nullptr;      // the status bar
    TControlBar* controlBar = nullptr;    // the control bar
    TGauge* gauge = nullptr;              // the progress gauge, valid while gaugeOpen
    short quitPending = 0;                // the operator asked to quit
    char softwareVersion[10] = {};        // this program's version text
    char firmwareVersion[10] = {};        // the programmer's firmware version
    char algoVersion[10] = {};            // the loaded algorithm's version
    char adapterName[20] = {};            // the socket adapter's name
    char operationName[20] = {};          // the latest device operation, for the lot summary
    char profileName[20] = {};            // name.ext of the latest profile
    char profileDir[PATH_FIELD_SIZE] = {};            // directory of profile files
    short abortFlag = 0;                  // the running operation is to stop
    short inMenuSelect = 0;               // status help of a menu selection is running
    unsigned char adapterCode = 0;        // socket-adapter id from the programmer
    char operatorName[41] = {};           // lot information
    char operatorNumber[21] = {};
    char lotNumber[21] = {};
    char lotInfo[513] = {};
    short gaugeOpen = 0;                  // the progress gauge is open
    uint32_t gaugeTotal = 0;              // its total steps
    uint32_t gaugeCount = 0;              // steps done
    short gaugePercent = 0;               // percentage shown
    short noPump = 0;                     // processMessages watches Esc but dispatches nothing
    short soundFlag = 0;                  // beep sounds
    short iniFile = 0;                    // the settings file was read at construction
    short busyFlag = 0;                   // an operation with the gauge, or the handler wait, runs
    short handlerMode = 0;                // part-handler mode is on
    short lastCommand = 0;                // command id of the latest device operation
    short commReady = 0;                  // the serial link may be used
    GFComWin3* gfSio = nullptr;           // the serial kit's port driver, owned
    GFSerial* gfCp = nullptr;             // port object, owned
    GFDataFormat* gfDf = nullptr;         // data format, owned
    GFLineStatus* gfLs = nullptr;         // line status, owned
    short masterLoaded = 0;               // programmer RAM holds an image not from the design file
    char appDir[PATH_FIELD_SIZE] = {};                // the program directory
    uint16_t algoAddress = 0;             // programmer RAM address of the algorithm
    DeviceInfoRecord deviceInfo = {};     // the latest device-information reply
    // Our addition: a device command's worker runs. Its first handshake dispatches messages before
    // its gauge sets busyFlag; a command that came then would run inside its exchange.
    short operationRunning = 0;

    DECLARE_RESPONSE_TABLE(TFrame);
};
