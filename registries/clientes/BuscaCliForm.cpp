#include "registries/clientes/BuscaCliForm.h"

#include "registries/clientes/clientes.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/lista_clientes.h"

TBuscaCliForm::TBuscaCliForm(RecebeCliente* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Cliente"),
                      {QStringLiteral("Razão Social"), QStringLiteral("Nome Fantasia"), QStringLiteral("Telefones"),
                       QStringLiteral("Endereço"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                       QStringLiteral("Contatos"), QStringLiteral("CPF/CNPJ")},
                      {{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 34, Qt::AlignCenter, QStringLiteral("c.TIPO")},
                       {QStringLiteral("COD"), QStringLiteral("Código"), 60, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.COD")},
                       {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 240, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.RAZAO")},
                       {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia"), 160, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.FANTASIA")},
                       {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF"), 120, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.CNPJCPF")},
                       {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 200, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.ENDERECO")},
                       {QStringLiteral("BLOQUEADO"), QStringLiteral("Bloqueado"), 24, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("c.BLOQUEADO")}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaCliForm"));
    setOrdem(2);
    setCampoDigitacao(QStringLiteral("RAZAO"));
    setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("CLIENTES_BUSCA"));
    setGuarda(guarda_registros());
}

db::Consulta TBuscaCliForm::consulta(int criterio, const QString& texto)
{
    // the lookup's criteria are the list's without "CEP"
    static const int criterios[] = {CliRazaoSocial, CliNomeFantasia, CliTelefones, CliEndereco,
                                    CliCidade, CliUF, CliContatos, CliCpfCnpj};
    const int c = criterio >= 0 && criterio < int(std::size(criterios)) ? criterios[criterio] : CliRazaoSocial;
    QVariantHash p;
    const QString sql = sql_localizar_cliente(DM->empresa(), c, texto, grade_->clausulaOrdem(), p);
    return {sql, p, true};
}

bool TBuscaCliForm::entrega(const QVariantMap& l)
{
    const auto s = [&l](const char* c) { return l.value(QString::fromLatin1(c)).toString(); };
    ClienteBusca c{s("TIPO"), s("RAZAO"), s("FANTASIA"), s("CNPJCPF"), s("COD"), s("BLOQUEADO"), s("ENDERECO"),
                   s("NUMERO"), s("BAIRRO"), s("CIDADE"), s("UF"), s("FONE1"), s("EMAIL1"), s("CEP"), s("CONTATO"),
                   s("ESPECIE"), s("CONDPAGTO"), s("CONDPAGTODESC"), s("RG"), s("IE")};
    if (c.COD.isEmpty())
        return false;
    if (receptor_)
        receptor_->recebe_cliente(c);
    return true;
}

QColor TBuscaCliForm::corLinha(const QVariantMap& l) const
{
    return cor_cliente(l.value(QStringLiteral("BLOQUEADO")).toString());
}

void busca_cliente(RecebeCliente* receptor, const QString& origem, QWidget* parent)
{
    TBuscaCliForm f(receptor, parent);
    f.origem = origem;
    ui::execDialog(f);
}
