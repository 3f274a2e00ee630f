#pragma once
// libcurl's process-wide set-up, done once before the first transfer, and the
// error text a failed transfer is reported with.
#include <QString>
#include <curl/curl.h>

// Initialises libcurl the first time it is called; later calls do nothing.
void EnsureCurlGlobalInit();

// libcurl's text for the result code, with the detail of the error buffer
// (when it holds one) after ": ".
QString CurlErrorText(CURLcode code, const char* errorBuffer);
