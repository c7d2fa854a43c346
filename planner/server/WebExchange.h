#pragma once
// A request as the query server reads it and the response it gives,
// independent of the HTTP library that carries them.

#include <string>
#include <utility>
#include <vector>

namespace varnak {

struct TWebRequest {
  std::string Method;  // as sent, e.g. "GET"
  std::string Target;  // path and query, as sent
  std::string Accept;  // the Accept header, empty when absent
};

struct TWebResponse {
  int Status = 200;
  std::string ContentType;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // beside Content-Type and Content-Length
};

}  // namespace varnak
