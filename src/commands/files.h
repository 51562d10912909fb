// The file service commands: quota, listings, download, delete, topic binding,
// sync and upload of the user's files kept by the service.
#pragma once

#include "bridge/command.h"
#include "commands/service_exchange.h"

namespace kivo {

void fileUsage(const ServiceContext& context, const bridge::Call& call);
void listFiles(const ServiceContext& context, const bridge::Call& call);
void oldestFiles(const ServiceContext& context, const bridge::Call& call);
void downloadFile(const ServiceContext& context, const bridge::Call& call);
void deleteFile(const ServiceContext& context, const bridge::Call& call);
void attachTopic(const ServiceContext& context, const bridge::Call& call);
void syncFiles(const ServiceContext& context, const bridge::Call& call);
void uploadFile(const ServiceContext& context, const bridge::Call& call);

}  // namespace kivo
