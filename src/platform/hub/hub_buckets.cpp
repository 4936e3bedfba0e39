#include "platform/hub/hub_buckets.h"

void init_bucket(kvConfig& wanted, const HubConfig& config, const std::string& name) {
  kvConfig_Init(&wanted);
  wanted.Bucket = name.c_str();
  wanted.History = 1;
  wanted.StorageType = js_FileStorage;
  wanted.Replicas = config.replicas;
}
