// How many threads a codec may use for one picture: the processors this process
// may run on, at most eight (past that, one picture gains too little).
#pragma once

namespace qm {

int workerCount();

}  // namespace qm
