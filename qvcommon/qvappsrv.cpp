#include "qvappsrv.h"

#include "qvcheck.h"

namespace {
QvAppServices* s_services = nullptr;
}

void QvAppServices::Set(QvAppServices* services)
{
    s_services = services;
}

QvAppServices& QvAppServices::Get()
{
    QV_CHECK(s_services != nullptr);
    return *s_services;
}

bool QvAppServices::IsSet()
{
    return s_services != nullptr;
}
