// InternetResources.h - identifiers of the connection settings windows' strings and pictures (part of VemLXSafeInternet).
//
// Included by the resources of those windows (InternetDialogs.rc.in) and by
// C++ code alike.
#pragma once

// The connection-problem dialog.
#define IDS_CONNECTION_CAPTION 1301
#define IDS_CONNECTION_NOT_AVAILABLE 1302
#define IDS_CONNECTION_MSIE 1303
#define IDS_CONNECTION_MSIE_DESC 1304
#define IDS_CONNECTION_FIREWALL 1305
#define IDS_CONNECTION_FIREWALL_DESC 1306
#define IDS_CONNECTION_ADVANCED 1307
#define IDS_CONNECTION_TRY_AGAIN 1308
#define IDS_CONNECTION_CANCEL 1309

// The advanced internet connection settings dialog.
#define IDS_ADVANCED_CAPTION 1320
#define IDS_ADVANCED_PROXY_TAB 1321
#define IDS_ADVANCED_CONNECTION_TAB 1322
#define IDS_ADVANCED_USE_IE_PROXY 1323
#define IDS_ADVANCED_INTERNET_CONNECTION 1324
#define IDS_ADVANCED_MAX_ATTEMPTS 1325
#define IDS_ADVANCED_URL_TO_USE 1326
#define IDS_ADVANCED_DELAY 1327
#define IDS_ADVANCED_AUTOPRIME_ENABLE 1328
#define IDS_ADVANCED_ALWAYS_REPORT 1329
#define IDS_ADVANCED_OK 1330
#define IDS_ADVANCED_CANCEL 1331

// The connection-problem dialog's pictures: two icons (16, 32 and 48
// pixels) and a 256-colour bitmap whose corner colour is transparent.
#define IDI_CONNECTION_NOT_AVAILABLE 1340
#define IDI_CONNECTION_BROWSER 1341
#define IDB_CONNECTION_FIREWALL 1342
