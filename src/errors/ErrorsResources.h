// ErrorsResources.h - identifiers of the exception dialog's strings and glyphs (part of VemTrxExceptDlg).
//
// Included by the dialog's resources (ExceptionDialog.rc.in) and by C++ code
// alike; plain defines only.
#pragma once

// The exception dialog's texts.
#define IDS_EXCEPTDLG_DETAILS 1401
#define IDS_EXCEPTDLG_OK 1402
#define IDS_EXCEPTDLG_COPY 1403
#define IDS_EXCEPTDLG_SELECT_ALL 1404
#define IDS_EXCEPTDLG_LAUNCH_IN_NOTEPAD 1405
#define IDS_EXCEPTDLG_APPLICATION_ERROR 1406
#define IDS_EXCEPTDLG_SEARCH 1407
#define IDS_EXCEPTDLG_SEARCH_LONG 1408
#define IDS_EXCEPTDLG_SOLUTION 1409
#define IDS_EXCEPTDLG_SOLUTION_LONG 1410
#define IDS_EXCEPTDLG_REPORT 1411
#define IDS_EXCEPTDLG_REPORT_LONG 1412
#define IDS_EXCEPTDLG_EMAIL 1413
#define IDS_EXCEPTDLG_EMAIL_LONG 1414
#define IDS_EXCEPTDLG_REPORT_PROMPT 1415
#define IDS_EXCEPTDLG_EMAIL_PROMPT 1416
#define IDS_EXCEPTDLG_REPORTED 1417
#define IDS_EXCEPTDLG_DETAILS_HINT 1418
#define IDS_EXCEPTDLG_HOW_DID_I_GET_HERE 1419
#define IDS_EXCEPTDLG_DETAILS_ADDED 1420

// The memo input dialog's buttons.
#define IDS_MEMOQUERY_OK 1430
#define IDS_MEMOQUERY_CANCEL 1431

// The glyphs of the action buttons (24 x 24 icons, an enabled and a
// disabled one each) and of a found solution.
#define IDI_EXCEPTDLG_SEARCH 1440
#define IDI_EXCEPTDLG_SEARCH_DISABLED 1441
#define IDI_EXCEPTDLG_REPORT 1442
#define IDI_EXCEPTDLG_REPORT_DISABLED 1443
#define IDI_EXCEPTDLG_EMAIL 1444
#define IDI_EXCEPTDLG_EMAIL_DISABLED 1445
#define IDI_EXCEPTDLG_SOLUTION 1446
#define IDI_EXCEPTDLG_SOLUTION_DISABLED 1447
