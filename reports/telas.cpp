#include "reports/telas.h"

#include "core/Telas.h"
#include "reports/GeraRelAniForm.h"
#include "reports/GeraRelCliForm.h"

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelCliForm(QWidget* parent)
{
    return std::make_unique<TGeraRelCliForm>(parent);
}

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelAniForm(QWidget* parent)
{
    return std::make_unique<TGeraRelAniForm>(parent);
}

void registra_telas_reports()
{
    telas::registra_relatorio<TGeraRelCliForm>(QStringLiteral("TGeraRelCliForm"));
    telas::registra_relatorio<TGeraRelAniForm>(QStringLiteral("TGeraRelAniForm"));
}
