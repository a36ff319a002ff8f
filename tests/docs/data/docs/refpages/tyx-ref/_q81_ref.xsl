<?xml version="1.0" encoding="utf-8"?>
<!-- The tests' reference-page stylesheet: a page titled by the class's name, all one blue. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/q81object">
<html><head><title><xsl:value-of select="@name"/> reference</title></head>
<body style="margin: 0; background: #2060c0"><h1><xsl:value-of select="@title"/></h1></body></html>
</xsl:template>
</xsl:stylesheet>
