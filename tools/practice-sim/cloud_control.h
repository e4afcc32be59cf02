#pragma once

#include "sim_request.h"
#include "sim_response.h"

class FirestoreStore;
class FunctionRouter;
class OtaReleaseControl;

// The cloud's control routes under /sim/cloud, for tests: script the functions' answers, read the
// documents the client wrote and the last bodies the functions received, publish gateway releases.
class CloudControl
{
public:
    CloudControl(const FirestoreStore &documents, FunctionRouter &functions, OtaReleaseControl &releases);

    static bool owns(const SimRequest &request);
    SimResponse handle(const SimRequest &request);

private:
    SimResponse listDocuments(const SimRequest &request) const;
    SimResponse lastFunctionBody(const QString &function, const SimRequest &request) const;

    const FirestoreStore &m_documents;
    FunctionRouter &m_functions;
    OtaReleaseControl &m_releases;
};
