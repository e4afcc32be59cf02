#pragma once

#include "sim_request.h"
#include "sim_response.h"

class PracticeStore;

// POST /sim/bulk: a large practice in a second, for load tests. The patients and pictures go
// straight into the store, without events: no client is expected to watch a seed. Every picture
// is the same small JPEG, so that thumbnails and previews answer like real ones without
// drawing thousands of images.
class BulkSeeder
{
public:
    static constexpr int maxPatients = 100000;
    static constexpr int maxPictures = 100000;

    explicit BulkSeeder(PracticeStore &store);

    SimResponse handle(const SimRequest &request);

private:
    PracticeStore &m_store;
};
